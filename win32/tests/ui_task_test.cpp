#include "win32/handle.h"
#include "win32/messages.h"
#include "win32/ui_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// A worker thread whose end the window's thread can wait for while pumping.
class Worker {
public:
    template <typename Body>
    explicit Worker(Body body) : done_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        thread_ = std::thread([this, body] {
            body();
            ::SetEvent(done_.get());
        });
    }
    ~Worker() { thread_.join(); }
    win32::WaitResult WaitPumping(DWORD timeoutMs = 10000) {
        return win32::WaitPumping(done_.get(), timeoutMs);
    }
    HANDLE done() const { return done_.get(); }

private:
    win32::Handle done_;
    std::thread thread_;
};

TEST(UiTask, RunAndWaitReturnsTheResultFromTheWindowThread) {
    win32::UiTaskQueue queue;
    win32::UiTasks tasks = queue.Tasks();
    const DWORD uiThread = ::GetCurrentThreadId();
    DWORD ranOn = 0;
    int answer = 0;
    Worker worker([&] {
        answer = tasks.RunAndWait([&] {
            ranOn = ::GetCurrentThreadId();
            return 6 * 7;
        });
    });
    EXPECT_EQ(worker.WaitPumping(), win32::WaitResult::Signalled);
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(ranOn, uiThread);
}

TEST(UiTask, RunAndWaitRethrowsTheTasksExceptionInTheWorker) {
    win32::UiTaskQueue queue;
    win32::UiTasks tasks = queue.Tasks();
    std::string caught;
    Worker worker([&] {
        try {
            tasks.RunAndWait([]() -> void { throw std::runtime_error("list is gone"); });
        } catch (const std::runtime_error& error) {
            caught = error.what();
        }
    });
    EXPECT_EQ(worker.WaitPumping(), win32::WaitResult::Signalled);
    EXPECT_EQ(caught, "list is gone");
}

TEST(UiTask, PostedTasksRunInOrderAndOnTheWindowThreadAtOnce) {
    win32::UiTaskQueue queue;
    win32::UiTasks tasks = queue.Tasks();
    std::vector<int> order;
    Worker worker([&] {
        for (int i = 0; i < 100; ++i)
            EXPECT_TRUE(tasks.Post([&order, i] { order.push_back(i); }));
        tasks.RunAndWait([] {});
    });
    EXPECT_EQ(worker.WaitPumping(), win32::WaitResult::Signalled);
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);

    // On the window's thread there is nothing to wait for.
    EXPECT_EQ(tasks.RunAndWait([] { return 5; }), 5);
}

// A task queued while the tasks run (a task's own continuation, a worker's report)
// waits for the next turn of the message loop: messages that came first go first.
TEST(UiTask, ATaskQueuedWhileTasksRunWaitsForTheMessagesBeforeIt) {
    win32::UiTaskQueue queue;
    win32::UiTasks tasks = queue.Tasks();
    std::vector<std::string> order;
    tasks.Post([&] {
        order.push_back("task");
        ::PostThreadMessageW(::GetCurrentThreadId(), WM_APP, 0, 0);
        tasks.Post([&] { order.push_back("continuation"); });
    });
    MSG msg{};
    while (order.size() < 3 && ::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.hwnd == nullptr && msg.message == WM_APP) order.push_back("message");
        ::DispatchMessageW(&msg);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"task", "message", "continuation"}));
}

TEST(UiTask, ShutdownReleasesAWaitingWorkerAndRefusesNewWork) {
    auto queue = std::make_unique<win32::UiTaskQueue>();
    win32::UiTasks tasks = queue->Tasks();
    std::atomic<bool> calling{false};
    std::atomic<bool> ran{false};
    bool refused = false;
    {
        Worker worker([&] {
            calling = true;
            try {
                tasks.RunAndWait([&] { ran = true; });
            } catch (const win32::UiTaskRefused&) {
                refused = true;
            }
        });
        // The window's thread is busy (not pumping) while the worker waits, then closes.
        while (!calling)
            ::Sleep(1);
        ::Sleep(100);
        queue->BeginShutdown();
        EXPECT_EQ(::WaitForSingleObject(worker.done(), 10000), WAIT_OBJECT_0);
    }
    EXPECT_TRUE(refused);
    win32::PumpPendingMessages();
    EXPECT_FALSE(ran) << "a dropped task must never run";
    EXPECT_FALSE(tasks.Post([] {}));

    // A worker that outlives the queue is refused too, without touching its window.
    queue.reset();
    EXPECT_FALSE(tasks.Post([] {}));
    bool refusedAfterwards = false;
    std::thread([&] {
        try {
            tasks.RunAndWait([] {});
        } catch (const win32::UiTaskRefused&) {
            refusedAfterwards = true;
        }
    }).join();
    EXPECT_TRUE(refusedAfterwards);
}

TEST(Messages, WaitPumpingEndsOnQuitAndKeepsItForTheMainLoop) {
    win32::Handle never(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ::PostQuitMessage(3);
    EXPECT_EQ(win32::WaitPumping(never.get(), 10000), win32::WaitResult::QuitRequested);
    MSG msg;
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
}

} // namespace
