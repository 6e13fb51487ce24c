#include "win32/window_subclass.h"

namespace win32 {

void SubclassWindow(HWND window, const wchar_t* key, WNDPROC procedure) {
    if (!window || ::GetPropW(window, key)) return;
    const LONG_PTR original = ::GetWindowLongPtrW(window, GWLP_WNDPROC);
    ::SetPropW(window, key, reinterpret_cast<HANDLE>(original));
    ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
}

WNDPROC OriginalProcedure(HWND window, const wchar_t* key) {
    return reinterpret_cast<WNDPROC>(::GetPropW(window, key));
}

LRESULT CallOriginalProcedure(HWND window, const wchar_t* key, UINT message, WPARAM wParam,
                              LPARAM lParam) {
    const WNDPROC original = OriginalProcedure(window, key);
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        ::RemovePropW(window, key);
    }
    return ::CallWindowProcW(original, window, message, wParam, lParam);
}

} // namespace win32
