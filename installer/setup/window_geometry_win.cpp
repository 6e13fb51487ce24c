#include "installer/setup/window_geometry_win.h"

#include "win32/display_dpi.h"
#include "win32/gdi.h"

namespace installer {

win32::WindowPlacement CentredPlacement(const wchar_t* caption, int clientWidth, int clientHeight,
                                        DWORD style, DWORD exStyle, HWND owner) {
    const SIZE frame = win32::FrameForDesignClient(clientWidth, clientHeight, style, exStyle);
    const int width = frame.cx;
    const int height = frame.cy;
    win32::WindowPlacement placement;
    placement.caption = caption;
    placement.style = style;
    placement.exStyle = exStyle;
    placement.width = width;
    placement.height = height;
    placement.x = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    placement.y = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    placement.parent = owner;
    return placement;
}

int TextWidth(HWND reference, HFONT font, const std::wstring& text) {
    win32::WindowDc dc(reference);
    if (!dc.get()) return 0;
    win32::SelectedObject selected(dc.get(), font ? static_cast<HGDIOBJ>(font)
                                                  : ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    ::GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

} // namespace installer
