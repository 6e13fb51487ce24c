#include "win32/dialog_keys.h"

#include "win32/window_subclass.h"

namespace win32 {

namespace {

// The control's own window procedure, kept on it while the keys are given back.
constexpr wchar_t kOriginalProcedure[] = L"win32.DialogKeys.Original";

LRESULT CALLBACK KeysLeavingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETDLGCODE) {
        LRESULT code = ::CallWindowProcW(OriginalProcedure(window, kOriginalProcedure), window,
                                         message, wParam, lParam);
        code &= ~static_cast<LRESULT>(DLGC_WANTTAB | DLGC_WANTALLKEYS);
        const auto* key = reinterpret_cast<const MSG*>(lParam);
        if (key && (key->message == WM_KEYDOWN || key->message == WM_CHAR) &&
            (key->wParam == VK_TAB || key->wParam == VK_ESCAPE || key->wParam == VK_RETURN))
            code &= ~static_cast<LRESULT>(DLGC_WANTMESSAGE);
        return code;
    }
    return CallOriginalProcedure(window, kOriginalProcedure, message, wParam, lParam);
}

} // namespace

void LetDialogKeysLeave(HWND control) {
    SubclassWindow(control, kOriginalProcedure, &KeysLeavingProcedure);
}

} // namespace win32
