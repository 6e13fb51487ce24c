#include "win32/display_dpi.h"

namespace win32 {

int DisplayDpi() {
    static const int dpi = [] {
        HDC screen = ::GetDC(nullptr);
        const int value = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : kDesignDpi;
        if (screen) ::ReleaseDC(nullptr, screen);
        return value > 0 ? value : kDesignDpi;
    }();
    return dpi;
}

int Scaled(int designPixels, int dpi) {
    return ::MulDiv(designPixels, dpi, kDesignDpi);
}

int Scaled(int designPixels) {
    return Scaled(designPixels, DisplayDpi());
}

int DesignPixels(int displayPixels) {
    const int dpi = DisplayDpi();
    return (displayPixels * kDesignDpi + dpi - 1) / dpi;
}

RECT ScaledRect(int x, int y, int width, int height, int dpi) {
    return RECT{Scaled(x, dpi), Scaled(y, dpi), Scaled(x + width, dpi), Scaled(y + height, dpi)};
}

RECT ScaledRect(int x, int y, int width, int height) {
    return ScaledRect(x, y, width, height, DisplayDpi());
}

void PlaceScaled(HWND window, int x, int y, int width, int height, HWND insertAfter, UINT flags) {
    const RECT place = ScaledRect(x, y, width, height);
    ::SetWindowPos(window, insertAfter, place.left, place.top, place.right - place.left,
                   place.bottom - place.top, flags);
}

SIZE FrameForDesignClient(int designWidth, int designHeight, DWORD style, DWORD exStyle,
                          bool menu) {
    RECT rect{0, 0, Scaled(designWidth), Scaled(designHeight)};
    ::AdjustWindowRectEx(&rect, style, menu ? TRUE : FALSE, exStyle);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

} // namespace win32
