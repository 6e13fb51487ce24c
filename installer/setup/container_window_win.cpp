#include "installer/setup/container_window_win.h"

#include "win32/display_dpi.h"

#include <string>

namespace installer {

void ContainerWindow::Open(HWND parent, int id, int x, int y, int width, int height,
                           HBRUSH background) {
    // One class per background: the brush belongs to the class.
    static int classCount = 0;
    static HBRUSH brushes[8] = {};
    int index = 0;
    while (index < classCount && brushes[index] != background)
        ++index;
    if (index == classCount && classCount < 8) brushes[classCount++] = background;
    // Not std::to_wstring: it formats through wide printf, which the stub has no other use for.
    const std::string number = std::to_string(index);
    const std::wstring className = L"SetupContainer" + std::wstring(number.begin(), number.end());
    win32::WindowPlacement placement;
    placement.style = WS_CHILD | WS_CLIPSIBLINGS;
    placement.exStyle = WS_EX_CONTROLPARENT;
    const RECT place = win32::ScaledRect(x, y, width, height);
    placement.x = place.left;
    placement.y = place.top;
    placement.width = place.right - place.left;
    placement.height = place.bottom - place.top;
    placement.parent = parent;
    placement.menuOrId = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
    Create(::GetModuleHandleW(nullptr), {className.c_str(), nullptr, nullptr, background},
           placement);
}

} // namespace installer

namespace installer {

LRESULT ContainerWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        if (HWND parent = ::GetParent(handle()))
            return ::SendMessageW(parent, message, wParam, lParam);
        break;
    }
    return DefaultHandling(message, wParam, lParam);
}

} // namespace installer
