// The one window base of the three programs. A Window object is bound to its HWND
// from WM_NCCREATE to WM_NCDESTROY; every message goes through HandleMessage inside
// one exception boundary, which hands an error to the program's error reporter.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace win32 {

// How a program shows an error that escaped a message handler: pictoraft shows its
// standard error box and carries on; the installer applies its own rules. `owner` is
// the window whose handler failed (may be null), `message` is UTF-8.
using ErrorReporter = std::function<void(HWND owner, const std::string& message)>;

// Set once at program start, before the first window exists.
void SetErrorReporter(ErrorReporter reporter);
// Reports the exception being handled (call inside a catch block) through the
// program's reporter. One report is shown at a time: an error raised while another is
// being shown (a handler failing again under the open box) is not stacked on top.
void ReportCurrentException(HWND owner) noexcept;

struct WindowClass {
    const wchar_t* name = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr; // null: the arrow
    HBRUSH background = nullptr;
    UINT style = 0; // CS_ flags
};

struct WindowPlacement {
    const wchar_t* caption = L"";
    DWORD style = WS_OVERLAPPEDWINDOW;
    DWORD exStyle = 0;
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT, width = CW_USEDEFAULT, height = CW_USEDEFAULT;
    HWND parent = nullptr; // owner of a top-level window, or HWND_MESSAGE
    HMENU menuOrId = nullptr;
};

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    // Destroys the window if it still exists.
    virtual ~Window();

    HWND handle() const { return window_; }

protected:
    // Registers the class on first use and creates the window; WM_NCCREATE and
    // WM_CREATE already reach HandleMessage. Throws std::runtime_error on failure,
    // including an exception thrown by the WM_CREATE handler.
    void Create(HINSTANCE instance, const WindowClass& windowClass,
                const WindowPlacement& placement);

    // The message handler. Return DefaultHandling(...) for what it does not handle.
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultHandling(UINT message, WPARAM wParam, LPARAM lParam);

    // Called after WM_NCDESTROY, once the object is no longer bound to its window.
    virtual void WindowDestroyed() {}

private:
    static LRESULT CALLBACK Thunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT GuardedHandle(UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
    std::string creationError_;
};

// Shows the hourglass for its lifetime and restores the previous cursor on every
// path out of the scope, errors included. Nested guards keep the hourglass until the
// outermost one ends; windows built on Window keep it while the mouse moves.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    static bool Active();

private:
    HCURSOR previous_;
};

} // namespace win32
