#include "win32/close_when_idle.h"

namespace win32 {

void CloseWhenIdle::End() {
    if (busy_ > 0) --busy_;
    // Posted, not called: the work's report is still on the stack.
    if (closing_ && busy_ == 0 && window_) ::PostMessageW(window_, WM_CLOSE, 0, 0);
}

bool CloseWhenIdle::CloseRequested(const std::function<void()>& cancel) {
    if (!closing_) {
        closing_ = true;
        if (cancel) cancel();
    }
    return busy_ == 0;
}

} // namespace win32
