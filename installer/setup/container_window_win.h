// A plain child window that holds other controls (a wizard page, the frame around a
// rich-text box) and hands their notifications up to its parent, so that the top
// window's handlers see every control as if it were its own.
#pragma once

#include "win32/window.h"

namespace installer {

class ContainerWindow : public win32::Window {
public:
    // The place is in design pixels, scaled to the display. Throws
    // std::runtime_error when the window cannot be made.
    void Open(HWND parent, int id, int x, int y, int width, int height, HBRUSH background);

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

} // namespace installer
