#include "pictoraft/batch/resize_thread_win.h"

#include "pictoraft/batch/resize_file.h"
#include "pictoraft/picture/resample.h"
#include "win32/messages.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace pictoraft {

namespace {

// Raised inside a worker when the window closes: the picture is abandoned unwritten.
class WorkerStopped : public std::runtime_error {
public:
    WorkerStopped() : std::runtime_error("stopped") {}
};

} // namespace

int UsableFilterIndex(int filterIndex) {
    return filterIndex >= 0 && filterIndex < resampleFilterCount ? filterIndex : filterNone;
}

tResizeThread::tResizeThread(WorkerList& list, std::filesystem::path source,
                             std::filesystem::path destination, int targetSize)
    : list_(list), source_(std::move(source)), destination_(std::move(destination)),
      targetSize_(targetSize), choices_(list.choices()), tasks_(list.tasks()) {
    thread_.reset(::CreateThread(nullptr, 0, ThreadMain, this, CREATE_SUSPENDED, nullptr));
    if (!thread_) throw std::runtime_error("Cannot create a resize thread");
}

tResizeThread::~tResizeThread() {
    if (!thread_) return;
    // A worker that never got a slot: let its thread end without touching anything.
    if (!resumed_) {
        abandoned_ = true;
        ::ResumeThread(thread_.get());
    }
    ::WaitForSingleObject(thread_.get(), INFINITE);
}

void tResizeThread::Resume() {
    resumed_ = true;
    ::ResumeThread(thread_.get());
}

DWORD WINAPI tResizeThread::ThreadMain(void* self) {
    static_cast<tResizeThread*>(self)->Body();
    return 0;
}

void tResizeThread::Body() {
    if (abandoned_) return;
    try {
        if (choices_->stopping) throw WorkerStopped();
        ResizePictureFileBanded(
            source_, destination_, targetSize_,
            [this] {
                if (choices_->stopping) throw WorkerStopped();
                // The choices as they are now, when this step starts.
                return StepChoice{UsableFilterIndex(choices_->filterIndex), choices_->sharpen};
            },
            choices_->autoOrient);
        // A worker stopped while it encoded has written a whole picture, never a part.
    } catch (const WorkerStopped&) {
        // Abandoned at the window's close: not the picture's fault.
    } catch (...) {
        // A failed picture ends its worker without a message; nothing was written, and
        // the window marks the entry so the user sees which photo did not make it.
        failed_ = true;
    }
    WorkerList* list = &list_;
    // The list outlives every worker: it waits for all of them before it goes.
    tasks_.Post([list, self = this] { list->Finished(self); });
}

WorkerList::WorkerList(win32::UiTasks tasks, std::shared_ptr<ResizeChoices> choices,
                       std::function<int()> limit, std::function<void(int)> activityChanged,
                       PictureStateChanged pictureStateChanged)
    : tasks_(std::move(tasks)), choices_(std::move(choices)), limit_(std::move(limit)),
      activityChanged_(std::move(activityChanged)),
      pictureStateChanged_(std::move(pictureStateChanged)) {}

WorkerList::~WorkerList() {
    StopAll();
}

bool WorkerList::Start(const std::filesystem::path& source,
                       const std::filesystem::path& destination, int targetSize) {
    auto worker = std::make_unique<tResizeThread>(*this, source, destination, targetSize);
    // The limit is read anew at every look, the first one without sleeping.
    while (!choices_->stopping && Count() >= limit_()) {
        ::Sleep(100);
        win32::PumpPendingMessages();
    }
    if (choices_->stopping) return false;
    tResizeThread* started = worker.get();
    workers_.push_back(std::move(worker));
    activityChanged_(Count());
    if (pictureStateChanged_) pictureStateChanged_(destination, PictureState::kWorking);
    started->Resume();
    return true;
}

bool WorkerList::WaitUntilEmpty(unsigned lookMs) {
    while (!choices_->stopping && Count() > 0) {
        ::Sleep(lookMs);
        win32::PumpPendingMessages();
    }
    return !choices_->stopping;
}

void WorkerList::StopAll() {
    choices_->stopping = true;
    while (!workers_.empty()) {
        // The finish handler removes the worker; it arrives through the task queue.
        ::WaitForSingleObject(workers_.front()->thread(), 50);
        win32::PumpPendingMessages();
    }
}

void WorkerList::Finished(tResizeThread* worker) {
    auto found = std::find_if(workers_.begin(), workers_.end(),
                              [worker](const auto& entry) { return entry.get() == worker; });
    if (found == workers_.end()) return;
    std::unique_ptr<tResizeThread> done = std::move(*found);
    workers_.erase(found);
    const std::filesystem::path destination = done->destination();
    const bool failed = done->failed();
    done.reset(); // joins the thread, which has nothing left to do
    activityChanged_(Count());
    if (pictureStateChanged_ && !choices_->stopping)
        pictureStateChanged_(destination, failed ? PictureState::kFailed : PictureState::kDone);
}

} // namespace pictoraft
