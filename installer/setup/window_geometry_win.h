// Placing the installer's fixed-size windows.
#pragma once

#include "win32/window.h"

namespace installer {

// A placement whose client area is width x height design pixels at the display's
// scale, centred on the primary screen.
win32::WindowPlacement CentredPlacement(const wchar_t* caption, int clientWidth, int clientHeight,
                                        DWORD style, DWORD exStyle = 0, HWND owner = nullptr);

// The width of a text in a font, in pixels.
int TextWidth(HWND reference, HFONT font, const std::wstring& text);

} // namespace installer
