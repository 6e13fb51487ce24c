#include "win32/com.h"
#include "win32/gdi.h"
#include "win32/handle.h"
#include "win32/messages.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

bool IsOpen(HANDLE handle) {
    DWORD flags = 0;
    return ::GetHandleInformation(handle, &flags) != FALSE;
}

TEST(Handle, ClosesOnceAndMovesOwnership) {
    HANDLE raw = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(raw);
    {
        win32::Handle first(raw);
        win32::Handle second(std::move(first));
        EXPECT_FALSE(first);
        EXPECT_EQ(second.get(), raw);
        win32::Handle third;
        third = std::move(second);
        EXPECT_TRUE(IsOpen(raw));
    }
    EXPECT_FALSE(IsOpen(raw));

    // CreateFile's failure value is not owned either.
    win32::Handle missing(
        ::CreateFileW(L"Z:\\no\\such\\file", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(missing);
}

TEST(GdiObjects, AreDeletedAndSelectionIsRestored) {
    win32::MemoryDc dc(::CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc);
    HGDIOBJ original = ::GetCurrentObject(dc.get(), OBJ_BRUSH);
    HBRUSH raw = ::CreateSolidBrush(RGB(1, 2, 3));
    {
        win32::Brush brush(raw);
        win32::SelectedObject selected(dc.get(), brush.get());
        EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_BRUSH), raw);
    }
    EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_BRUSH), original);
    EXPECT_EQ(::GetObjectType(raw), 0u);
}

TEST(ComPtr, ReleasesTheInterface) {
    win32::ComScope com;
    ASSERT_TRUE(com.ok());
    win32::ComPtr<IShellLinkW> link;
    ASSERT_EQ(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 link.put()),
              S_OK);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->SetDescription(L"test"), S_OK);
    win32::ComPtr<IShellLinkW> moved(std::move(link));
    EXPECT_FALSE(link);
    EXPECT_TRUE(moved);
}

struct CountingWindow {
    static inline int received = 0;
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_APP) {
            ++received;
            return 0;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
};

win32::OwnedWindow MakeMessageWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = CountingWindow::Proc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"CountingWindow";
    ::RegisterClassW(&windowClass);
    return win32::OwnedWindow(::CreateWindowExW(0, L"CountingWindow", L"", 0, 0, 0, 0, 0,
                                                HWND_MESSAGE, nullptr, nullptr, nullptr));
}

TEST(Messages, PumpDispatchesPendingMessagesAndKeepsQuit) {
    win32::OwnedWindow window = MakeMessageWindow();
    ASSERT_TRUE(window);
    CountingWindow::received = 0;
    ::PostMessageW(window.get(), WM_APP, 0, 0);
    ::PostMessageW(window.get(), WM_APP, 0, 0);
    EXPECT_TRUE(win32::PumpPendingMessages());
    EXPECT_EQ(CountingWindow::received, 2);

    ::PostQuitMessage(7);
    EXPECT_FALSE(win32::PumpPendingMessages());
    MSG msg;
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

TEST(Messages, WaitPumpingServesTheQueueUntilSignalled) {
    win32::OwnedWindow window = MakeMessageWindow();
    win32::Handle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    CountingWindow::received = 0;
    HWND target = window.get();
    HANDLE signal = event.get();
    std::thread worker([target, signal] {
        ::SendMessageW(target, WM_APP, 0, 0); // blocks until the waiting thread serves it
        ::SetEvent(signal);
    });
    EXPECT_EQ(win32::WaitPumping(event.get(), 10000), win32::WaitResult::Signalled);
    worker.join();
    EXPECT_EQ(CountingWindow::received, 1);

    win32::Handle never(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    EXPECT_EQ(win32::WaitPumping(never.get(), 50), win32::WaitResult::TimedOut);
}

} // namespace
