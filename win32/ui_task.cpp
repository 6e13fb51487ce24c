#include "win32/ui_task.h"

#include "win32/window.h"

namespace win32 {

namespace {

constexpr wchar_t kClassName[] = L"UiTaskWindow";
constexpr UINT kRunTasks = WM_APP + 0x3A1;

} // namespace

namespace detail {

bool UiTaskState::Enqueue(std::function<void()> task,
                          std::shared_ptr<UiTaskCompletion> completion) {
    std::lock_guard lock(mutex);
    if (shutdown) return false;
    const bool wake = tasks.empty();
    tasks.emplace_back(std::move(task), std::move(completion));
    // One wake-up message covers every task queued before the window's thread runs.
    if (wake && !::PostMessageW(window, kRunTasks, 0, 0)) {
        tasks.pop_back();
        return false;
    }
    return true;
}

void UiTaskState::Wait(const std::shared_ptr<UiTaskCompletion>& completion) {
    std::unique_lock lock(mutex);
    // A task already started is waited for even during shutdown: it refers to the
    // waiting worker's stack.
    finished.wait(lock, [&] { return completion->done || (shutdown && !completion->started); });
    if (!completion->done) throw UiTaskRefused();
    if (completion->error) std::rethrow_exception(completion->error);
}

void UiTaskState::RunPending() {
    // Only the tasks queued by now: one queued meanwhile (a task that queues its own
    // continuation, or many workers reporting at once) waits for the next turn of the
    // message loop, so the messages that wait already (a click, a paint, another
    // thread's call) are answered in between.
    std::size_t left = 0;
    {
        std::lock_guard lock(mutex);
        left = tasks.size();
    }
    for (;; --left) {
        std::function<void()> task;
        std::shared_ptr<UiTaskCompletion> completion;
        {
            std::lock_guard lock(mutex);
            if (tasks.empty() || shutdown) return;
            if (left == 0) {
                // Enqueue wakes only an empty queue: this turn's wake-up is gone.
                ::PostMessageW(window, kRunTasks, 0, 0);
                return;
            }
            task = std::move(tasks.front().first);
            completion = std::move(tasks.front().second);
            tasks.pop_front();
            if (completion) completion->started = true;
        }
        std::exception_ptr error;
        try {
            task();
        } catch (...) {
            error = std::current_exception();
        }
        if (completion) {
            std::lock_guard lock(mutex);
            completion->done = true;
            completion->error = error;
            finished.notify_all();
        } else if (error) {
            // A posted task has nobody to rethrow to: the program's reporter shows it.
            try {
                std::rethrow_exception(error);
            } catch (...) {
                ReportCurrentException(nullptr);
            }
        }
    }
}

} // namespace detail

UiTaskQueue::UiTaskQueue() : state_(std::make_shared<detail::UiTaskState>()) {
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    if (!::GetClassInfoExW(instance, kClassName, &windowClass)) {
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = kClassName;
        if (!::RegisterClassExW(&windowClass))
            throw std::runtime_error("Cannot register the task window class");
    }
    state_->threadId = ::GetCurrentThreadId();
    state_->window = ::CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                       instance, nullptr);
    if (!state_->window) throw std::runtime_error("Cannot create the task window");
    ::SetWindowLongPtrW(state_->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state_.get()));
}

UiTaskQueue::~UiTaskQueue() {
    BeginShutdown();
    ::SetWindowLongPtrW(state_->window, GWLP_USERDATA, 0);
    ::DestroyWindow(state_->window);
}

void UiTaskQueue::BeginShutdown() {
    std::lock_guard lock(state_->mutex);
    state_->shutdown = true;
    state_->tasks.clear();
    state_->finished.notify_all();
}

LRESULT CALLBACK UiTaskQueue::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunTasks) {
        auto* state =
            reinterpret_cast<detail::UiTaskState*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (state) state->RunPending();
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

} // namespace win32
