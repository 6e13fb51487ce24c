#include "win32/command_forwarding.h"

#include "win32/window_subclass.h"

namespace win32 {

namespace {

// The container's own window procedure, kept on the container while it forwards.
constexpr wchar_t kOriginalProcedure[] = L"win32.ForwardCommands.Original";

LRESULT CALLBACK ForwardingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND || message == WM_NOTIFY) {
        if (HWND parent = ::GetParent(window))
            return ::SendMessageW(parent, message, wParam, lParam);
    }
    return CallOriginalProcedure(window, kOriginalProcedure, message, wParam, lParam);
}

} // namespace

void ForwardCommandsToParent(HWND container) {
    SubclassWindow(container, kOriginalProcedure, &ForwardingProcedure);
}

} // namespace win32
