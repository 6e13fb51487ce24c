#include "pictoraft/batch/resize_thread_win.h"

#include "pictoraft/batch/resize_file.h"
#include "pictoraft/picture/resample.h"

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
    return filterIndex >= 0 && filterIndex < kResampleFilterCount ? filterIndex : kFilterNone;
}

tResizeThread::tResizeThread(WorkerList& list, std::filesystem::path source,
                             std::filesystem::path destination, int targetSize)
    : list_(list), source_(std::move(source)), destination_(std::move(destination)),
      targetSize_(targetSize), choices_(list.choices()), tasks_(list.tasks()) {
    done_.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!done_) throw std::runtime_error("Cannot create a resize worker");
}

tResizeThread::~tResizeThread() {
    // A worker never handed to a thread, or whose finish has run: no thread touches it.
    if (!resumed_ || reported_) return;
    // The body never waits for the window's thread, so this wait always ends.
    ::WaitForSingleObject(done_.get(), INFINITE);
}

void tResizeThread::Resume() {
    list_.Run(this);
    resumed_ = true;
}

void tResizeThread::Body() {
    try {
        if (choices_->stopping || !list_.WaitForCpuSlot()) throw WorkerStopped();
        struct SlotRelease {
            const WorkerList& list;
            ~SlotRelease() { list.ReleaseCpuSlot(); }
        } release{list_};
        ResizePictureFileBanded(
            source_, destination_, targetSize_,
            [this] {
                if (choices_->stopping) throw WorkerStopped();
                // The choices as they are now, when this step starts.
                return StepChoice{UsableFilterIndex(choices_->filterIndex), choices_->sharpen};
            },
            choices_->autoOrient, MetadataModeFromNumber(choices_->metadata),
            StopSignal(choices_->stopping));
        // A worker stopped while it encoded has written a whole picture, never a part.
    } catch (const WorkerStopped&) {
        // Abandoned at the window's close: not the picture's fault.
    } catch (const PictureStopped&) {
        // Stopped between rows at the window's close; nothing was written.
    } catch (...) {
        // A failed picture ends its worker without a message; nothing was written, and
        // the window marks the entry so the user sees which photo did not make it.
        failed_ = true;
    }
    WorkerList* list = &list_;
    const win32::UiTasks tasks = tasks_;
    // The last touch of this object: from here on it may be deleted. The finish names
    // it only by its address, which the window's thread looks up among its workers.
    ::SetEvent(done_.get());
    tasks.Post([list, self = this] { list->Finished(self); });
}

namespace {

int ProcessorCount() {
    SYSTEM_INFO system{};
    ::GetSystemInfo(&system);
    return std::max(1, static_cast<int>(system.dwNumberOfProcessors));
}

} // namespace

WorkerList::WorkerList(win32::UiTasks tasks, std::shared_ptr<ResizeChoices> choices,
                       WorkerEvents events, int cpuSlots)
    : tasks_(std::move(tasks)), choices_(std::move(choices)), events_(std::move(events)) {
    const int slots = cpuSlots > 0 ? cpuSlots : ProcessorCount();
    cpuSlots_.reset(::CreateSemaphoreW(nullptr, slots, slots, nullptr));
    stopped_.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!cpuSlots_ || !stopped_) throw std::runtime_error("Cannot create the workers' slots");
}

void WorkerList::EnsureIdleThread() {
    {
        std::lock_guard lock(handOver_->mutex);
        if (handOver_->idleThreads > static_cast<int>(handOver_->handed.size())) return;
    }
    auto shared = std::make_unique<std::shared_ptr<HandOver>>(handOver_);
    const win32::Handle thread(::CreateThread(nullptr, 0, ThreadMain, shared.get(), 0, nullptr));
    if (!thread) throw std::runtime_error("Cannot create a resize thread");
    shared.release(); // the thread's own now
    // Decoding and encoding yield to the window: it answers first on a busy machine.
    ::SetThreadPriority(thread.get(), THREAD_PRIORITY_BELOW_NORMAL);
    std::lock_guard lock(handOver_->mutex);
    ++handOver_->idleThreads;
}

void WorkerList::Run(tResizeThread* worker) {
    {
        std::lock_guard lock(handOver_->mutex);
        handOver_->handed.push_back(worker);
    }
    handOver_->changed.notify_one();
}

DWORD WINAPI WorkerList::ThreadMain(void* handOver) {
    const std::unique_ptr<std::shared_ptr<HandOver>> owned(
        static_cast<std::shared_ptr<HandOver>*>(handOver));
    HandOver& shared = **owned;
    std::unique_lock lock(shared.mutex);
    for (;;) {
        shared.changed.wait(lock, [&shared] { return shared.end || !shared.handed.empty(); });
        if (shared.handed.empty()) return 0; // the list is gone
        tResizeThread* worker = shared.handed.front();
        shared.handed.pop_front();
        --shared.idleThreads;
        lock.unlock();
        worker->Body();
        lock.lock();
        ++shared.idleThreads;
    }
}

bool WorkerList::WaitForCpuSlot() const {
    const HANDLE waits[] = {stopped_.get(), cpuSlots_.get()};
    // The stop comes first: a stopping list hands out no slot.
    return ::WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1;
}

void WorkerList::ReleaseCpuSlot() const {
    ::ReleaseSemaphore(cpuSlots_.get(), 1, nullptr);
}

WorkerList::~WorkerList() {
    StopAll();
    // Each destructor waits until its thread is done with it; a finish posted meanwhile
    // is refused or dropped.
    workers_.clear();
    // The idle threads end by themselves; none of them touches this list any more.
    {
        std::lock_guard lock(handOver_->mutex);
        handOver_->end = true;
    }
    handOver_->changed.notify_all();
}

bool WorkerList::Enqueue(ResizeJob job) {
    if (choices_->stopping) return false;
    if (Idle()) progress_ = BatchProgress{};
    progress_.running = true;
    ++progress_.total;
    queue_.push_back(std::move(job));
    // A command queues its pictures in one go (">" on 1,000 photos): the workers start,
    // and the status bar tells the count, from the window's next turns.
    QueueTurn();
    return true;
}

void WorkerList::QueueTurn() {
    if (turnQueued_) return;
    turnQueued_ = tasks_.Post([this] {
        turnQueued_ = false;
        Dispatch();
        ReportProgress();
    });
}

bool WorkerList::SlotFree() const {
    // The limit is read anew for every slot.
    return !choices_->stopping && !queue_.empty() && Count() < events_.limit();
}

void WorkerList::Dispatch() {
    if (dispatching_) return;
    dispatching_ = true;
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{dispatching_};
    // One worker per turn of the message loop: starting a thread costs the window's
    // thread a few milliseconds (more on a busy machine), and 25 of them in one handler
    // held it for over a second. The next start waits behind the messages that came.
    if (SlotFree()) {
        // A thread for the worker before it is registered: a failure leaves nothing half
        // started.
        EnsureIdleThread();
        ResizeJob job = std::move(queue_.front());
        queue_.pop_front();
        auto worker =
            std::make_unique<tResizeThread>(*this, job.source, job.destination, job.targetSize);
        tResizeThread* started = worker.get();
        workers_.push_back(std::move(worker));
        if (events_.workerStarted) events_.workerStarted();
        if (events_.activityChanged) events_.activityChanged(Count());
        if (events_.pictureStateChanged)
            events_.pictureStateChanged(job.destination, PictureState::Working);
        if (job.started) job.started();
        started->Resume();
    }
    if (SlotFree()) QueueTurn();
}

int WorkerList::CancelQueued() {
    const int dropped = Queued();
    queue_.clear();
    progress_.cancelled += dropped;
    progress_.finished += dropped;
    if (Idle()) progress_.running = false;
    if (dropped > 0 || !progress_.running) ReportProgress();
    return dropped;
}

void WorkerList::StopAll() {
    choices_->stopping = true;
    ::SetEvent(stopped_.get());
    CancelQueued();
}

void WorkerList::Finished(tResizeThread* worker) {
    auto found = std::find_if(workers_.begin(), workers_.end(),
                              [worker](const auto& entry) { return entry.get() == worker; });
    if (found == workers_.end()) return;
    std::unique_ptr<tResizeThread> done = std::move(*found);
    workers_.erase(found);
    const std::filesystem::path destination = done->destination();
    const bool failed = done->failed();
    done->MarkReported();
    done.reset(); // the thread ends by itself: it has nothing left to do
    ++progress_.finished;
    if (failed && !choices_->stopping) ++progress_.failed;
    // The next picture first: its processor waits while the displays are brought up to date.
    Dispatch();
    if (events_.activityChanged) events_.activityChanged(Count());
    if (events_.pictureStateChanged && !choices_->stopping)
        events_.pictureStateChanged(destination,
                                    failed ? PictureState::Failed : PictureState::Done);
    if (Idle()) progress_.running = false;
    ReportProgress();
    // Last: the window may begin to go once every worker has reported.
    if (events_.workerReported) events_.workerReported();
}

void WorkerList::ReportProgress() {
    if (events_.progressChanged) events_.progressChanged(progress_);
}

} // namespace pictoraft
