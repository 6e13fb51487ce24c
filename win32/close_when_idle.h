// Closing a window whose work runs on other threads, as an ordinary message. The
// window counts the work that must report back before it may go (a running worker,
// an FTP command); its WM_CLOSE handler asks this helper whether it may go now. The
// first request cancels the work; when the last piece has reported, the helper posts
// WM_CLOSE again and the window goes. Nothing waits and nothing pumps, so a close can
// never arrive inside a wait of the window's own.
//
//   case WM_CLOSE:
//       if (closer_.CloseRequested([this] { CancelWork(); })) {
//           FormClose();
//           ::DestroyWindow(handle());
//       }
//       return 0;
#pragma once

#include <windows.h>

#include <functional>

namespace win32 {

class CloseWhenIdle {
public:
    CloseWhenIdle() = default;
    CloseWhenIdle(const CloseWhenIdle&) = delete;
    CloseWhenIdle& operator=(const CloseWhenIdle&) = delete;

    // The window that receives the WM_CLOSE posted once the work has reported.
    void Attach(HWND window) { window_ = window; }

    // A piece of work that must report before the window goes has started...
    void Begin() { ++busy_; }
    // ...and has reported. The last one after a close request posts the close again.
    void End();

    // For WM_CLOSE: the first request runs `cancel`. True when the window may go now.
    bool CloseRequested(const std::function<void()>& cancel);
    bool closing() const { return closing_; }
    int busy() const { return busy_; }

private:
    HWND window_ = nullptr;
    int busy_ = 0;
    bool closing_ = false;
};

} // namespace win32
