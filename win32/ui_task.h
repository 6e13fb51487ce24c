// The one way work reaches the window's thread from another thread: a callable
// posted to a message-only window that the window's thread runs between messages.
//
//   UiTaskQueue queue;                     // on the window's thread, before workers
//   UiTasks tasks = queue.Tasks();         // copied into every worker
//   tasks.Post([&] { list.Add(name); });   // fire and forget
//   int n = tasks.RunAndWait([&] { return list.Count(); });  // blocks the worker
//
// Once shutdown has begun (BeginShutdown, or the queue's destruction) new work is
// refused: Post returns false and RunAndWait throws UiTaskRefused, so no worker
// reports to a window that is going away. Work queued but not yet started is dropped
// and its waiting workers are released with UiTaskRefused.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace win32 {

class UiTaskRefused : public std::runtime_error {
public:
    UiTaskRefused() : std::runtime_error("The window is closing") {}
};

namespace detail {

struct UiTaskCompletion {
    bool started = false;
    bool done = false;
    std::exception_ptr error;
};

struct UiTaskState {
    std::mutex mutex;
    std::condition_variable finished;
    std::deque<std::pair<std::function<void()>, std::shared_ptr<UiTaskCompletion>>> tasks;
    HWND window = nullptr;
    DWORD threadId = 0;
    bool shutdown = false;

    bool Enqueue(std::function<void()> task, std::shared_ptr<UiTaskCompletion> completion);
    // Blocks until the task has run or was dropped; rethrows the task's exception.
    void Wait(const std::shared_ptr<UiTaskCompletion>& completion);
    void RunPending();
};

} // namespace detail

// A copyable handle for workers. Safe to use after the queue is gone: it refuses.
class UiTasks {
public:
    UiTasks() = default;

    bool OnUiThread() const { return state_ && ::GetCurrentThreadId() == state_->threadId; }

    // Queues `task` for the window's thread; false when refused.
    bool Post(std::function<void()> task) const {
        return state_ && state_->Enqueue(std::move(task), nullptr);
    }

    // Runs `task` on the window's thread and returns its result; an exception it
    // throws is rethrown here. Called on the window's thread it runs at once.
    template <typename Task> std::invoke_result_t<Task&> RunAndWait(Task task) const {
        using Result = std::invoke_result_t<Task&>;
        if (!state_) throw UiTaskRefused();
        if (OnUiThread()) return task();
        auto completion = std::make_shared<detail::UiTaskCompletion>();
        if constexpr (std::is_void_v<Result>) {
            if (!state_->Enqueue([&task] { task(); }, completion)) throw UiTaskRefused();
            state_->Wait(completion);
        } else {
            std::optional<Result> result;
            if (!state_->Enqueue([&task, &result] { result.emplace(task()); }, completion))
                throw UiTaskRefused();
            state_->Wait(completion);
            return std::move(*result);
        }
    }

private:
    friend class UiTaskQueue;
    explicit UiTasks(std::shared_ptr<detail::UiTaskState> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::UiTaskState> state_;
};

// Owned by the window's thread: creates the message-only window there.
class UiTaskQueue {
public:
    UiTaskQueue();
    ~UiTaskQueue();
    UiTaskQueue(const UiTaskQueue&) = delete;
    UiTaskQueue& operator=(const UiTaskQueue&) = delete;

    UiTasks Tasks() const { return UiTasks(state_); }
    // From now on work is refused; queued work is dropped and its waiters released.
    void BeginShutdown();

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    std::shared_ptr<detail::UiTaskState> state_;
};

} // namespace win32
