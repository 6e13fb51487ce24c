#include "pictoraft/mainwindow/application_win.h"

#include <stdexcept>

namespace pictoraft {

namespace {
constexpr wchar_t kWindowClass[] = L"TApplication";
}

TApplication::TApplication(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.lpszClassName = kWindowClass;
    if (!::GetClassInfoExW(instance, kWindowClass, &windowClass) &&
        !::RegisterClassExW(&windowClass))
        throw std::runtime_error("cannot register the application window class");
    // Zero-sized at the screen's centre: it exists for its task bar button only.
    HWND window =
        ::CreateWindowExW(0, kWindowClass, kApplicationTitle,
                          WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                          ::GetSystemMetrics(SM_CXSCREEN) / 2, ::GetSystemMetrics(SM_CYSCREEN) / 2,
                          0, 0, nullptr, nullptr, instance, this);
    if (!window) throw std::runtime_error("cannot create the application window");
    window_.reset(window);
}

void TApplication::Show() {
    ::SetWindowPos(window_.get(), nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TApplication::Minimize() {
    ::ShowWindow(window_.get(), SW_MINIMIZE);
}

LRESULT CALLBACK TApplication::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* application = reinterpret_cast<TApplication*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    HWND mainWindow = application ? application->mainWindow_ : nullptr;
    switch (message) {
    case WM_CLOSE:
        // Closing from the task bar closes the program the way the main window does.
        if (mainWindow) ::PostMessageW(mainWindow, WM_CLOSE, 0, 0);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && mainWindow && ::IsWindowEnabled(mainWindow) &&
            !::IsIconic(window))
            ::SetActiveWindow(mainWindow);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_RESTORE && mainWindow) {
            const LRESULT result = ::DefWindowProcW(window, message, wParam, lParam);
            ::SetActiveWindow(mainWindow);
            return result;
        }
        break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

} // namespace pictoraft
