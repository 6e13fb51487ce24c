#include "win32/command_forwarding.h"

namespace win32 {

namespace {

// The container's own window procedure, kept on the container while it forwards.
constexpr wchar_t kOriginalProcedure[] = L"win32.ForwardCommands.Original";

LRESULT CALLBACK ForwardingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto original = reinterpret_cast<WNDPROC>(::GetPropW(window, kOriginalProcedure));
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
        if (HWND parent = ::GetParent(window))
            return ::SendMessageW(parent, message, wParam, lParam);
        break;
    case WM_NCDESTROY:
        ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        ::RemovePropW(window, kOriginalProcedure);
        break;
    }
    return ::CallWindowProcW(original, window, message, wParam, lParam);
}

} // namespace

void ForwardCommandsToParent(HWND container) {
    if (!container || ::GetPropW(container, kOriginalProcedure)) return;
    const LONG_PTR original = ::GetWindowLongPtrW(container, GWLP_WNDPROC);
    ::SetPropW(container, kOriginalProcedure, reinterpret_cast<HANDLE>(original));
    ::SetWindowLongPtrW(container, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ForwardingProcedure));
}

} // namespace win32
