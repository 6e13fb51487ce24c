// Puts a procedure of ours in front of a window's own, keeping the original in a window
// property so that the window class and its other instances are left alone.
#pragma once

#include <windows.h>

namespace win32 {

// Makes `procedure` the window procedure of `window`, the original kept under the
// property `key`. No effect on a null window or one already given a procedure so.
void SubclassWindow(HWND window, const wchar_t* key, WNDPROC procedure);

// The original procedure kept under `key`.
WNDPROC OriginalProcedure(HWND window, const wchar_t* key);

// Passes the message on to the original procedure; on WM_NCDESTROY the original is
// put back first and the property removed.
LRESULT CallOriginalProcedure(HWND window, const wchar_t* key, UINT message, WPARAM wParam,
                              LPARAM lParam);

} // namespace win32
