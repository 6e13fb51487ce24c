#include "win32/window.h"

#include "win32/text.h"

#include <exception>
#include <stdexcept>
#include <utility>

namespace win32 {

namespace {

ErrorReporter& Reporter() {
    static ErrorReporter reporter;
    return reporter;
}

// Set while a report is on screen: its message box pumps messages, and a handler that
// fails again meanwhile (a paint, a timer) must not open box after box.
thread_local bool reporting = false;
thread_local int waitCursorDepth = 0;

std::string MessageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error";
    }
}

void RegisterOnce(HINSTANCE instance, const WindowClass& windowClass, WNDPROC procedure) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (::GetClassInfoExW(instance, windowClass.name, &existing)) return;
    WNDCLASSEXW registration{};
    registration.cbSize = sizeof registration;
    registration.style = windowClass.style;
    registration.lpfnWndProc = procedure;
    registration.hInstance = instance;
    registration.hIcon = windowClass.icon;
    registration.hCursor =
        windowClass.cursor ? windowClass.cursor : ::LoadCursorA(nullptr, IDC_ARROW);
    registration.hbrBackground = windowClass.background;
    registration.lpszClassName = windowClass.name;
    if (!::RegisterClassExW(&registration))
        throw std::runtime_error("Cannot register the window class " +
                                 Utf8FromWide(windowClass.name));
}

} // namespace

void SetErrorReporter(ErrorReporter reporter) {
    Reporter() = std::move(reporter);
}

void ReportCurrentException(HWND owner) noexcept {
    const std::exception_ptr error = std::current_exception();
    if (!error || reporting) return;
    reporting = true;
    try {
        const std::string message = MessageOf(error);
        if (Reporter())
            Reporter()(owner, message);
        else
            ::MessageBoxW(owner, WideFromUtf8(message).c_str(), nullptr, MB_OK | MB_ICONERROR);
    } catch (...) {
        // The reporter itself failed (out of memory, say): nothing more can be shown.
    }
    reporting = false;
}

Window::~Window() {
    if (window_) {
        HWND window = window_;
        ::DestroyWindow(window);
        // DestroyWindow fails from another thread; never leave the window calling us.
        if (window_) {
            ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            window_ = nullptr;
        }
    }
}

void Window::Create(HINSTANCE instance, const WindowClass& windowClass,
                    const WindowPlacement& placement) {
    RegisterOnce(instance, windowClass, Thunk);
    creationError_.clear();
    HWND window =
        ::CreateWindowExW(placement.exStyle, windowClass.name, placement.caption, placement.style,
                          placement.x, placement.y, placement.width, placement.height,
                          placement.parent, placement.menuOrId, instance, this);
    if (!window) {
        std::string reason = creationError_.empty()
                                 ? "Cannot create the window " + Utf8FromWide(windowClass.name)
                                 : std::move(creationError_);
        throw std::runtime_error(reason);
    }
}

LRESULT Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefaultHandling(message, wParam, lParam);
}

LRESULT Window::DefaultHandling(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETCURSOR && WaitCursor::Active()) {
        ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
        return TRUE;
    }
    return ::DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT CALLBACK Window::Thunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages before WM_NCCREATE (WM_GETMINMAXINFO) and after the unbinding.
    if (!self) return ::DefWindowProcW(window, message, wParam, lParam);

    const LRESULT result = self->GuardedHandle(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
        self->WindowDestroyed();
    }
    return result;
}

LRESULT Window::GuardedHandle(UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        return HandleMessage(message, wParam, lParam);
    } catch (...) {
        // A failed creation fails CreateWindowEx, which reports it to its caller.
        if (message == WM_NCCREATE || message == WM_CREATE) {
            creationError_ = MessageOf(std::current_exception());
            return message == WM_NCCREATE ? FALSE : -1;
        }
        ReportCurrentException(window_);
        // Without this a failing paint handler is called again at once, forever.
        if (message == WM_PAINT) ::ValidateRect(window_, nullptr);
        return 0;
    }
}

WaitCursor::WaitCursor() : previous_(::SetCursor(::LoadCursorA(nullptr, IDC_WAIT))) {
    ++waitCursorDepth;
}

WaitCursor::~WaitCursor() {
    if (--waitCursorDepth == 0) ::SetCursor(previous_);
}

bool WaitCursor::Active() {
    return waitCursorDepth > 0;
}

} // namespace win32
