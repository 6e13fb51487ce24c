#include "win32/close_when_idle.h"

#include <gtest/gtest.h>

namespace {

// A message-only window whose queue the test reads itself.
struct QueueWindow {
    HWND handle = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    nullptr, nullptr);
    ~QueueWindow() { ::DestroyWindow(handle); }
    bool CloseQueued() const {
        MSG msg;
        return ::PeekMessageW(&msg, handle, WM_CLOSE, WM_CLOSE, PM_REMOVE) != 0;
    }
};

TEST(CloseWhenIdle, AnIdleWindowGoesAtOnceAndTheCancelRunsOnce) {
    QueueWindow window;
    win32::CloseWhenIdle closer;
    closer.Attach(window.handle);
    int cancels = 0;
    EXPECT_TRUE(closer.CloseRequested([&] { ++cancels; }));
    EXPECT_TRUE(closer.CloseRequested([&] { ++cancels; }));
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(window.CloseQueued());
}

TEST(CloseWhenIdle, ABusyWindowGoesWhenItsLastWorkHasReported) {
    QueueWindow window;
    win32::CloseWhenIdle closer;
    closer.Attach(window.handle);
    closer.Begin();
    closer.Begin();
    closer.End();
    // Work ending before any close request posts nothing.
    EXPECT_FALSE(window.CloseQueued());
    int cancels = 0;
    EXPECT_FALSE(closer.CloseRequested([&] { ++cancels; }));
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(closer.closing());
    // Work started by the cancel itself (a last report) is counted like any other.
    closer.Begin();
    closer.End();
    EXPECT_FALSE(window.CloseQueued());
    EXPECT_FALSE(closer.CloseRequested([&] { ++cancels; }));
    closer.End();
    EXPECT_TRUE(window.CloseQueued());
    EXPECT_TRUE(closer.CloseRequested([&] { ++cancels; }));
    EXPECT_EQ(cancels, 1);
}

} // namespace
