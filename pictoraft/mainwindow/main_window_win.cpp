#include "pictoraft/mainwindow/main_window_win.h"

namespace pictoraft {

namespace {

// Fixed single border, system menu and minimise box only: no maximising, no resizing.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = 0;

win32::Font CreateWindowFont() {
    // "MS Sans Serif" at 8 points: 11 pixels of character height at 96 dpi.
    return win32::Font(::CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                     DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif"));
}

} // namespace

TForm1::TForm1(HINSTANCE instance, TApplication& application)
    : instance_(instance), application_(application), font_(CreateWindowFont()) {
    // The window rectangle whose client area is kClientWidth x kClientHeight, centred.
    RECT rect{0, 0, kClientWidth, kClientHeight};
    ::AdjustWindowRectEx(&rect, kStyle, FALSE, kExStyle);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;

    win32::WindowClass windowClass;
    windowClass.name = L"TForm1";
    windowClass.icon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    win32::WindowPlacement placement;
    placement.caption = L"Resize images for emailing";
    placement.style = kStyle;
    placement.exStyle = kExStyle;
    placement.x = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    placement.y = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    placement.width = width;
    placement.height = height;
    placement.parent = application.handle();
    Create(instance, windowClass, placement);
    application.SetMainWindow(handle());
}

TForm1::~TForm1() {
    if (handle()) ::DestroyWindow(handle());
}

void TForm1::Show(int showCommand) {
    ::ShowWindow(handle(), showCommand);
    ::UpdateWindow(handle());
}

void TForm1::FormCreate() {}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        FormCreate();
        return 0;
    case WM_SYSCOMMAND:
        // The task bar button belongs to the application window: minimise that one.
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            application_.Minimize();
            return 0;
        }
        break;
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    }
    return DefaultHandling(message, wParam, lParam);
}

} // namespace pictoraft
