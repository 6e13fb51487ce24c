#include "pictoraft/mainwindow/main_window_win.h"

#include <stdexcept>

namespace pictoraft {

namespace {

constexpr wchar_t kWindowClass[] = L"TForm1";
constexpr wchar_t kCaption[] = L"Resize images for emailing";
// Fixed single border, system menu and minimise box only: no maximising, no resizing.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = 0;

void RegisterWindowClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    if (::GetClassInfoExW(instance, kWindowClass, &windowClass)) return;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kWindowClass;
    if (!::RegisterClassExW(&windowClass))
        throw std::runtime_error("cannot register the main window class");
}

// The window rectangle whose client area is kClientWidth x kClientHeight, centred
// on the screen.
RECT CentredWindowRect() {
    RECT rect{0, 0, TForm1::kClientWidth, TForm1::kClientHeight};
    ::AdjustWindowRectEx(&rect, kStyle, FALSE, kExStyle);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const int left = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    return RECT{left, top, left + width, top + height};
}

win32::Font CreateWindowFont() {
    // "MS Sans Serif" at 8 points: 11 pixels of character height at 96 dpi.
    return win32::Font(::CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                     DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif"));
}

} // namespace

TForm1::TForm1(HINSTANCE instance, TApplication& application)
    : instance_(instance), application_(application), font_(CreateWindowFont()) {
    RegisterWindowClass(instance, WindowProc);
    const RECT rect = CentredWindowRect();
    HWND window = ::CreateWindowExW(kExStyle, kWindowClass, kCaption, kStyle, rect.left, rect.top,
                                    rect.right - rect.left, rect.bottom - rect.top,
                                    application.handle(), nullptr, instance, this);
    if (!window) throw std::runtime_error("cannot create the main window");
    window_.reset(window);
    application.SetMainWindow(window);
    FormCreate();
}

void TForm1::Show(int showCommand) {
    ::ShowWindow(window_.get(), showCommand);
    ::UpdateWindow(window_.get());
}

void TForm1::FormCreate() {}

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* form = reinterpret_cast<TForm1*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form || !form->window_) return ::DefWindowProcW(window, message, wParam, lParam);
    // No exception may cross into the system's message dispatch.
    try {
        return form->HandleMessage(message, wParam, lParam);
    } catch (...) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SYSCOMMAND:
        // The task bar button belongs to the application window: minimise that one.
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            application_.Minimize();
            return 0;
        }
        break;
    case WM_DESTROY:
        window_.release();
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(window_.get(), message, wParam, lParam);
}

} // namespace pictoraft
