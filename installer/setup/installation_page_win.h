// The installation page as extraction sees it: status line, progress bar, detail
// line and the questions, reached from the workers only through the window's task
// queue.
#pragma once

#include "installer/setup/extraction.h"
#include "installer/setup/installation_run_win.h"
#include "win32/ui_task.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

namespace installer {

// Handles every pending event of the wizard (keyboard navigation included) and
// returns when none is left. Window thread only.
void ProcessWizardEvents(HWND wizard);

class InstallationPage final : public ExtractionCallbacks {
public:
    InstallationPage(const InstallationControls& controls, win32::UiTasks tasks);

    void ShowStatus(const std::string& text) override;
    void ShowProgress(int percent) override;
    void ShowRemainingTime(const std::string& text) override;
    void ReportArchiveError(const std::string& caption, const std::string& message) override;
    bool AskKeepDamagedFile(const std::string& caption, const std::string& message) override;
    Answer AskUnwritableFile(const std::string& caption, const std::string& message) override;
    void BeginRollBack(const std::string& status, const std::string& finishMessage) override;
    void EndRollBack() override;
    void ProcessEvents() override;

    // Shows the status text a worker set last, if the interval still holds it back.
    // Window thread only.
    void FlushStatus();

    // While paused, a worker that reports status or progress waits for Resume: the
    // extraction stops at its next chunk without the thread being suspended under a
    // lock it may hold. Window thread only.
    void Pause();
    void Resume();

private:
    void WaitWhilePaused();
    void ApplyStatus(const std::string& text);
    // Queues the held status text once the last one is shown and the interval has
    // passed. Called with statusLock_ held.
    void PostStatusIfDue();
    std::optional<std::string> TakePendingStatus();
    // Runs on the window's thread at once, or queued from a worker.
    template <typename Task> void OnWindowThread(Task task);

    InstallationControls controls_;
    win32::UiTasks tasks_;
    std::mutex pauseLock_;
    std::condition_variable resumed_;
    bool paused_ = false;
    // The last percent sent to the bar: a chunk that does not move it posts nothing.
    std::atomic<int> sentPercent_{-1};
    // Status texts come far faster than anyone reads them (a member of a few bytes
    // each), and every one shown costs the window thread a fit and a repaint that the
    // extraction's own threads need the processor for. So the line changes at most
    // every kStatusInterval, always to the newest text; one update is queued at a time.
    static constexpr std::chrono::milliseconds kStatusInterval{50};
    std::mutex statusLock_;
    std::optional<std::string> pendingStatus_;
    bool statusQueued_ = false;
    std::chrono::steady_clock::time_point lastStatusPost_;
};

} // namespace installer
