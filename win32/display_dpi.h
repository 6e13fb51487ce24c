// Display scaling. Window designs are written in pixels at 96 dpi; every window is
// built at the display's pixels per inch by scaling them here, once, as the controls
// and windows are created. The programs declare system DPI awareness, so the dpi is
// the system's and fixed for the process's life.
#pragma once

#include <windows.h>

namespace win32 {

// The design's pixels per inch: a scale of 1.
inline constexpr int kDesignDpi = 96;

// The display's pixels per inch, read once (GetDeviceCaps works on every release).
int DisplayDpi();

// A length of the design in display pixels (rounded to nearest).
int Scaled(int designPixels);
int Scaled(int designPixels, int dpi);

// A length measured on the display (a text's width) in design pixels, rounded up so
// that a control of that design size, scaled, still holds it.
int DesignPixels(int displayPixels);

// A design rectangle in display pixels. Its edges are scaled, not its width, so
// controls that touch in the design still touch and never overlap.
RECT ScaledRect(int x, int y, int width, int height);
RECT ScaledRect(int x, int y, int width, int height, int dpi);

// Moves and sizes a window to a design rectangle of its parent's client area.
void PlaceScaled(HWND window, int x, int y, int width, int height, HWND insertAfter = nullptr,
                 UINT flags = SWP_NOZORDER | SWP_NOACTIVATE);

// The window size whose client area is the design's width x height, scaled.
SIZE FrameForDesignClient(int designWidth, int designHeight, DWORD style, DWORD exStyle,
                          bool menu = false);

} // namespace win32
