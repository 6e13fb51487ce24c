#include "pictoraft/mainwindow/preview_loader_win.h"

#include <windows.h>

#include <memory>
#include <utility>

namespace pictoraft {

PreviewLoader::PreviewLoader(win32::UiTasks tasks) : tasks_(std::move(tasks)) {
    thread_ = std::thread([this] { Run(); });
}

PreviewLoader::~PreviewLoader() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        pending_.reset();
    }
    wake_.notify_all();
    thread_.join();
}

void PreviewLoader::Load(Decode decode, Shown shown, Failed failed) {
    {
        std::lock_guard lock(mutex_);
        pending_ = Request{++generation_, std::move(decode), std::move(shown), std::move(failed)};
    }
    wake_.notify_all();
}

void PreviewLoader::Cancel() {
    std::lock_guard lock(mutex_);
    ++generation_;
    pending_.reset();
}

void PreviewLoader::Run() {
    // The picture comes after the window's own answers on a busy machine.
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
    for (;;) {
        Request request;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
            if (stopping_) return;
            request = std::move(*pending_);
            pending_.reset();
        }
        try {
            auto picture = std::make_shared<Bitmap>(request.decode());
            Shown shown = std::move(request.shown);
            Deliver(request.generation, [picture, shown] { shown(*picture); });
        } catch (...) {
            Failed failed = std::move(request.failed);
            std::exception_ptr error = std::current_exception();
            Deliver(request.generation, [failed, error] { failed(error); });
        }
    }
}

void PreviewLoader::Deliver(std::uint64_t generation, const std::function<void()>& report) const {
    // Refused once the window is going; then nobody wants the picture.
    tasks_.Post([this, generation, report] {
        if (generation == generation_) report();
    });
}

} // namespace pictoraft
