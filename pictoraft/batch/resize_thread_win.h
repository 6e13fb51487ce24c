// Resize workers (tResizeThread) and the worker list. Each worker resizes one picture
// file on a thread of its own, below normal priority so that a full machine still
// answers the window first. The threads are kept between pictures: creating one costs
// the window's thread milliseconds under Wine, a hundred times in a batch of a hundred. The worker
// list, owned by the window's thread, is a queue of jobs with a dispatcher: a worker starts
// whenever a slot is free (on the window's next turn after a job is queued, one per turn, and when
// a worker reports its finish), the limit read afresh each time. Nothing on the window's thread
// waits: every change arrives as a message. The worker limit counts the pictures in flight; of
// their workers, only as many as there are processors decode, resize and encode at once (see
// WorkerList::cpuSlots_).
#pragma once

#include "win32/handle.h"
#include "win32/ui_task.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace pictoraft {

// The choices a worker reads when its resize step starts. The window's handlers write
// them; workers only read them, so a change during a batch reaches every worker whose
// step has not started yet.
struct ResizeChoices {
    std::atomic<int> filterIndex{5};
    std::atomic<bool> sharpen{true};
    // Stand photos upright by their Exif orientation (the settings file's AutoOrient).
    std::atomic<bool> autoOrient{true};
    // The photo details results keep: a MetadataMode as the settings file numbers it.
    std::atomic<int> metadata{0};
    // Set when the window closes: workers abandon their pictures before the next step.
    std::atomic<bool> stopping{false};
};

class WorkerList;

// What became of the picture a worker writes, told to the window by destination.
enum class PictureState { Working, Done, Failed };
using PictureStateChanged =
    std::function<void(const std::filesystem::path& destination, PictureState state)>;

// One picture to resize: what the worker is given when it is created.
struct ResizeJob {
    std::filesystem::path source;
    std::filesystem::path destination;
    int targetSize = 0;
    // Runs on the window's thread as the job's worker starts (">" lists the name then).
    std::function<void()> started;
};

// A batch: the jobs queued since the list was last idle.
struct BatchProgress {
    int finished = 0; // done, failed or cancelled
    int total = 0;
    int failed = 0;
    int cancelled = 0;
    bool running = false; // false once the last worker has reported
};

// What the list tells the window, always on the window's thread.
struct WorkerEvents {
    std::function<int()> limit; // asked afresh at every dispatch
    std::function<void(int count)> activityChanged;
    // When a worker starts on a destination and when it has written it or failed.
    PictureStateChanged pictureStateChanged;
    std::function<void(const BatchProgress&)> progressChanged;
    // A worker thread began, and one has reported its end (for the window's close).
    std::function<void()> workerStarted;
    std::function<void()> workerReported;
};

class tResizeThread {
public:
    tResizeThread(WorkerList& list, std::filesystem::path source, std::filesystem::path destination,
                  int targetSize);
    tResizeThread(const tResizeThread&) = delete;
    tResizeThread& operator=(const tResizeThread&) = delete;
    // Waits until its thread is done with it (that thread never waits for the window's
    // thread) unless its finish has been reported.
    ~tResizeThread();

    const std::filesystem::path& destination() const { return destination_; }
    // Whether the picture failed; read after the thread has posted its finish.
    bool failed() const { return failed_; }
    // Hands the worker to one of the list's threads.
    void Resume();
    // Its finish has run on the window's thread: the object may go without a wait.
    void MarkReported() { reported_ = true; }

private:
    friend class WorkerList;
    // On a worker thread: the picture's work, then the finish posted to the window.
    void Body();

    WorkerList& list_;
    std::filesystem::path source_;
    std::filesystem::path destination_;
    int targetSize_;
    std::shared_ptr<ResizeChoices> choices_;
    win32::UiTasks tasks_;
    // Set by the worker thread once it touches this object no more.
    win32::Handle done_;
    bool resumed_ = false;
    bool failed_ = false;   // written by the thread before it posts its finish
    bool reported_ = false; // its finish ran: nothing is waited for
};

class WorkerList {
public:
    // cpuSlots: how many workers may decode, resize and encode at once; 0 means one
    // per processor.
    WorkerList(win32::UiTasks tasks, std::shared_ptr<ResizeChoices> choices, WorkerEvents events,
               int cpuSlots = 0);
    // Stops the workers and waits for their threads (they never wait for this one).
    ~WorkerList();
    WorkerList(const WorkerList&) = delete;
    WorkerList& operator=(const WorkerList&) = delete;

    // Running workers.
    int Count() const { return static_cast<int>(workers_.size()); }
    int Queued() const { return static_cast<int>(queue_.size()); }
    bool Idle() const { return workers_.empty() && queue_.empty(); }
    const BatchProgress& progress() const { return progress_; }

    // Appends a job to the queue; workers start from the window's next turns while
    // slots are free. Refused (false) once the window began closing.
    bool Enqueue(ResizeJob job);

    // Empties the queue; the running workers finish their pictures. The cancelled
    // jobs' files are not written. Returns how many were dropped.
    int CancelQueued();

    // For the window's close: empties the queue and tells running workers to stop
    // before their next step. They still report their finish.
    void StopAll();

private:
    friend class tResizeThread;
    const std::shared_ptr<ResizeChoices>& choices() const { return choices_; }
    const win32::UiTasks& tasks() const { return tasks_; }
    // Waits, on a worker's thread, for a processor slot; false when the list stops first.
    bool WaitForCpuSlot() const;
    void ReleaseCpuSlot() const;
    // Starts a worker thread unless one is idle for the next worker.
    void EnsureIdleThread();
    // Gives a worker to an idle thread.
    void Run(tResizeThread* worker);
    // What the list and its threads share. The threads keep it alive, so the list may
    // go without waiting for them to end: ending a thread takes a busy machine long
    // enough to hold the window's close for seconds at 25 threads.
    struct HandOver {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<tResizeThread*> handed; // given to the threads, not yet taken
        int idleThreads = 0;               // threads not running a worker
        bool end = false;
    };
    static DWORD WINAPI ThreadMain(void* handOver);
    bool SlotFree() const;
    // Starts one worker when a slot is free; the next start waits for the next turn.
    void Dispatch();
    // Dispatches and reports the progress on the window's next turn (once per turn).
    void QueueTurn();
    // The finish handler, on the window's thread.
    void Finished(tResizeThread* worker);
    void ReportProgress();

    win32::UiTasks tasks_;
    std::shared_ptr<ResizeChoices> choices_;
    WorkerEvents events_;
    // A counting semaphore of one slot per processor around each picture's decoding,
    // resizing and encoding. More workers busy at once would only share the processors
    // and each hold a picture in memory; and the workers' lower priority is no help
    // where the system ignores it (Wine leaves every thread at the same Linux nice
    // level), so 25 busy workers left the window's thread a twenty-sixth of the
    // processors and it answered after seconds. Workers beyond the slots wait asleep.
    win32::Handle cpuSlots_;
    // Set by StopAll: wakes the workers that wait for a slot.
    win32::Handle stopped_;
    std::deque<ResizeJob> queue_;
    std::vector<std::unique_ptr<tResizeThread>> workers_;
    // The worker threads, kept between pictures, each take the next handed worker.
    std::shared_ptr<HandOver> handOver_ = std::make_shared<HandOver>();
    BatchProgress progress_;
    bool dispatching_ = false;
    bool turnQueued_ = false; // a QueueTurn task waits in the window's task queue
};

// A filter index a worker can use: one outside the filter table (a box that shows no
// item) becomes 0, the plain stretch, as a restored setting outside the table does.
int UsableFilterIndex(int filterIndex);

} // namespace pictoraft
