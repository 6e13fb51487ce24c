// Resize workers (tResizeThread) and the worker list. Each worker resizes one picture
// file on a thread of its own; the worker list, owned by the window's thread, holds the
// registered workers that have not finished and keeps their number under a limit.
#pragma once

#include "win32/handle.h"
#include "win32/ui_task.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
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
    // Set when the window closes: workers abandon their pictures before the next step.
    std::atomic<bool> stopping{false};
};

class WorkerList;

// What became of the picture a worker writes, told to the window by destination.
enum class PictureState { kWorking, kDone, kFailed };
using PictureStateChanged =
    std::function<void(const std::filesystem::path& destination, PictureState state)>;

class tResizeThread {
public:
    tResizeThread(WorkerList& list, std::filesystem::path source, std::filesystem::path destination,
                  int targetSize);
    tResizeThread(const tResizeThread&) = delete;
    tResizeThread& operator=(const tResizeThread&) = delete;
    ~tResizeThread();

    HANDLE thread() const { return thread_.get(); }
    const std::filesystem::path& destination() const { return destination_; }
    // Whether the picture failed; read after the thread has posted its finish.
    bool failed() const { return failed_; }
    // Starts the suspended thread.
    void Resume();

private:
    static DWORD WINAPI ThreadMain(void* self);
    void Body();

    WorkerList& list_;
    std::filesystem::path source_;
    std::filesystem::path destination_;
    int targetSize_;
    std::shared_ptr<ResizeChoices> choices_;
    win32::UiTasks tasks_;
    win32::Handle thread_;
    bool resumed_ = false;
    bool abandoned_ = false; // written before the thread runs
    bool failed_ = false;    // written by the thread before it posts its finish
};

class WorkerList {
public:
    // `limit` is asked afresh at every look; `activityChanged` runs (on the window's
    // thread) each time the number of workers changes, and `pictureStateChanged` when a
    // worker starts on a destination and when it has written it or failed.
    WorkerList(win32::UiTasks tasks, std::shared_ptr<ResizeChoices> choices,
               std::function<int()> limit, std::function<void(int count)> activityChanged,
               PictureStateChanged pictureStateChanged = {});
    ~WorkerList();
    WorkerList(const WorkerList&) = delete;
    WorkerList& operator=(const WorkerList&) = delete;

    int Count() const { return static_cast<int>(workers_.size()); }

    // The worker's creation: waits (sleeping 100 ms, then pumping messages) while the
    // list is full, registers the worker, updates the activity display and starts it.
    // Returns only once the worker runs; false when the window began closing instead.
    bool Start(const std::filesystem::path& source, const std::filesystem::path& destination,
               int targetSize);

    // Waits, pumping messages, until no worker is registered; false when the window
    // began closing meanwhile.
    bool WaitUntilEmpty(unsigned lookMs);

    // For the window's close: tells running workers to stop, waits for each to finish
    // (their finish handlers run), and refuses new workers from then on.
    void StopAll();

private:
    friend class tResizeThread;
    const std::shared_ptr<ResizeChoices>& choices() const { return choices_; }
    const win32::UiTasks& tasks() const { return tasks_; }
    // The finish handler, on the window's thread.
    void Finished(tResizeThread* worker);

    win32::UiTasks tasks_;
    std::shared_ptr<ResizeChoices> choices_;
    std::function<int()> limit_;
    std::function<void(int)> activityChanged_;
    PictureStateChanged pictureStateChanged_;
    std::vector<std::unique_ptr<tResizeThread>> workers_;
};

// A filter index a worker can use: one outside the filter table (a box that shows no
// item) becomes 0, the plain stretch, as a restored setting outside the table does.
int UsableFilterIndex(int filterIndex);

} // namespace pictoraft
