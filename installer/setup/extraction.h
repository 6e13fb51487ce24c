// Extracting the payload into the install folder: the extraction worker, its
// progress callback, the remaining-time worker and the rollback. No window code:
// the installation page implements ExtractionCallbacks and starts the workers.
#pragma once

#include "installer/setup/archive.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace installer {

// The values of the installation run that extraction reads and writes. The flags
// and the percent are shared between the run's threads without further locking.
struct ExtractionState {
    std::string executablePath; // the archive: the runtime's own executable
    std::string dataFolderName; // members whose names contain it are not payload
    int dataMemberCount = 0;
    std::string installFolder; // always ends in "\"
    std::string groupFolder;
    int createdInstallFolder = 0;
    int createdGroup = 0;
    std::vector<std::string> filesNotToOverwrite; // already expanded

    std::atomic<int> running{0};
    std::atomic<int> cancelled{0};
    std::atomic<std::int64_t> startTime{0}; // local time in whole seconds
    std::atomic<double> overallPercent{0.0};
    // Set while a question is shown, so the remaining time does not run on meanwhile.
    std::atomic<bool> remainingTimePaused{false};

    // Private to extraction; kept after the run.
    int payloadCount = 0;
    int membersDone = 0;
    // Members that are in place at the end (written, or kept damaged when asked to):
    // a run that places none has installed nothing.
    int membersPlaced = 0;
    double basePercent = 0.0;
    // The member file whose chunks are being reported: once it is known not to be a
    // folder, its next chunks need no look at the disk.
    std::string fileBeingWritten;
};

// The process-wide state of the one installation run.
ExtractionState& ExtractionRecord();

// What extraction shows and asks. Called on the extraction worker (the rollback
// also on the main thread); every texts comes ready to show.
class ExtractionCallbacks {
public:
    enum class Answer { Abort, Retry, Ignore };

    virtual ~ExtractionCallbacks() = default;
    // The status line; the page fits it to its width and skips an unchanged text.
    virtual void ShowStatus(const std::string& text) = 0;
    virtual void ShowProgress(int percent) = 0;
    virtual void ShowRemainingTime(const std::string& text) = 0;
    // The archive cannot be opened: show the error; the program ends there.
    virtual void ReportArchiveError(const std::string& caption, const std::string& message) = 0;
    // A damaged member (CRC-32): true to keep it and go on (Yes), false to stop (No).
    virtual bool AskKeepDamagedFile(const std::string& caption, const std::string& message) = 0;
    // A target that cannot be written.
    virtual Answer AskUnwritableFile(const std::string& caption, const std::string& message) = 0;
    // The rollback starts: status text, Cancel disabled, detail line hidden, the
    // finish page's message set.
    virtual void BeginRollBack(const std::string& status, const std::string& finishMessage) = 0;
    // The rollback ends: the finish page's option boxes unchecked and hidden.
    virtual void EndRollBack() = 0;
    virtual void ProcessEvents() = 0;
};

// The archive progress callback: records created folders, moves the progress bar
// and answers ArchiveStopValue once the running flag is 0.
int ExtractionProgress(ExtractionState& state, ExtractionCallbacks& callbacks,
                       const std::string& path, float percent);

// Installs ExtractionProgress as the archive's progress callback.
void UseExtractionProgress(ExtractionState& state, ExtractionCallbacks& callbacks);

// The extraction worker: 1 when every member was handled, 0 when it was stopped.
int ExtractPayload(ExtractionState& state, ExtractionCallbacks& callbacks);

// The remaining-time worker: refreshes the detail line once a second until the
// running flag is 0 after a sleep; runs at least once.
void RemainingTimeWorker(ExtractionState& state, ExtractionCallbacks& callbacks);

// Deletes the recorded files and removes the recorded and created folders when
// empty, deepest first; registry and other task results are left alone.
void RollBack(ExtractionState& state, ExtractionCallbacks& callbacks);

} // namespace installer
