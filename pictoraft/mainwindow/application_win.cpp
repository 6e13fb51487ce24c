#include "pictoraft/mainwindow/application_win.h"

namespace pictoraft {

TApplication::TApplication(HINSTANCE instance) {
    win32::WindowClass windowClass;
    windowClass.name = L"TApplication";
    windowClass.icon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
    win32::WindowPlacement placement;
    placement.caption = kApplicationTitle;
    placement.style = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;
    // Zero-sized at the screen's centre: it exists for its task bar button only.
    placement.x = ::GetSystemMetrics(SM_CXSCREEN) / 2;
    placement.y = ::GetSystemMetrics(SM_CYSCREEN) / 2;
    placement.width = placement.height = 0;
    Create(instance, windowClass, placement);
}

TApplication::~TApplication() {
    if (handle()) ::DestroyWindow(handle());
}

void TApplication::Show() {
    ::SetWindowPos(handle(), nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TApplication::Minimize() {
    ::ShowWindow(handle(), SW_MINIMIZE);
}

LRESULT TApplication::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        // Closing from the task bar closes the program the way the main window does.
        if (mainWindow_) ::PostMessageW(mainWindow_, WM_CLOSE, 0, 0);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && mainWindow_ && ::IsWindowEnabled(mainWindow_) &&
            !::IsIconic(handle()))
            ::SetActiveWindow(mainWindow_);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_RESTORE && mainWindow_) {
            const LRESULT result = DefaultHandling(message, wParam, lParam);
            ::SetActiveWindow(mainWindow_);
            return result;
        }
        break;
    }
    return DefaultHandling(message, wParam, lParam);
}

} // namespace pictoraft
