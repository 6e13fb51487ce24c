#include "installer/setup/extraction.h"

#include "installer/common/file_removal.h"
#include "installer/common/formatting.h"
#include "installer/common/run_log.h"
#include "installer/common/task_line.h"
#include "installer/common/text_rules.h"
#include "installer/setup/archive_files.h"
#include "installer/setup/text_numbers.h"
#include "installer/setup/texts.h"
#include "installer/setup/uninstall_records.h"
#include "installer/setup/write_behind.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

namespace installer {
namespace {

// A member that keeps failing for reasons the archive cannot name (unreadable
// information, no memory) is tried this often before the user is asked.
constexpr int kPlainFailureAttempts = 3;

std::string FolderPart(const std::string& path) {
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

int Rounded(double value) {
    return static_cast<int>(std::nearbyint(value)); // halves to even
}

bool KeepsExistingFile(const ExtractionState& state, const std::string& target) {
    const std::string wanted = LowerTrimmed(target);
    const bool listed =
        std::any_of(state.filesNotToOverwrite.begin(), state.filesNotToOverwrite.end(),
                    [&](const std::string& file) { return LowerTrimmed(file) == wanted; });
    // The list first: looking for a file that is not there costs a folder scan under Wine.
    return listed && PathExists(target) && !IsExistingFolder(target);
}

// Members up to this size are read whole and written by WriteBehind; larger ones
// go straight to their file, where writing costs little next to reading.
constexpr std::uint32_t kWrittenBehindSize = 1u << 20;
constexpr int kWriterThreads = 2;
constexpr std::size_t kHeldBytes = 8u << 20;

std::string FileRecord(const std::string& target) {
    return JoinTaskFields({"{DELETEFILE}", target});
}

void RecordFile(const std::string& target) {
    AddUninstallRecord(FileRecord(target));
}

void CountPlaced(ExtractionState& state, const std::string& target) {
    ++state.membersPlaced;
    LogRunLine("File written: " + target);
}

// Ends the extraction from an error the user chose to stop at.
int StopWithRollBack(ExtractionState& state, ExtractionCallbacks& callbacks) {
    state.running = 0;
    ArchiveClose();
    RollBack(state, callbacks);
    state.cancelled = 1;
    return 0;
}

ExtractionCallbacks::Answer AskUnwritable(ExtractionState& state, ExtractionCallbacks& callbacks,
                                          const std::string& target) {
    state.remainingTimePaused = true;
    const auto answer = callbacks.AskUnwritableFile(
        InstallerText(text::kError), InstallerText(text::kCannotOpenForWriting) + "\r\n" + target +
                                         "\r\n\r\n" + InstallerText(text::kAbortRetryIgnore));
    state.remainingTimePaused = false;
    return answer;
}

enum class MemberOutcome { Done, Stopped };

MemberOutcome ExtractOneMember(ExtractionState& state, ExtractionCallbacks& callbacks,
                               const std::string& name, const std::string& target) {
    int plainFailures = 0;
    while (true) {
        if (KeepsExistingFile(state, target)) return MemberOutcome::Done;
        const int result = ArchiveExtractMember(state.installFolder, 1);
        switch (result) {
        case ArchiveOk:
            RecordFile(target);
            CountPlaced(state, target);
            return MemberOutcome::Done;
        case ArchiveStopped:
            state.running = 0;
            RecordFile(target); // the partial file
            ArchiveClose();
            return MemberOutcome::Stopped;
        case ArchiveCrcMismatch:
            RecordFile(target);
            LogRunLine("CRC-32 error: " + target);
            if (callbacks.AskKeepDamagedFile(InstallerText(text::kError),
                                             InstallerText(text::kCrcError) + "\r\n\r\n" + name +
                                                 "\r\n\r\n" +
                                                 InstallerText(text::kContinueQuestion))) {
                CountPlaced(state, target);
                return MemberOutcome::Done;
            }
            StopWithRollBack(state, callbacks);
            return MemberOutcome::Stopped;
        case ArchiveFailed:
            if (++plainFailures < kPlainFailureAttempts) continue;
            plainFailures = 0;
            [[fallthrough]];
        default: // ArchiveCannotCreate: also names that would leave the install folder
            LogRunLine("Cannot write: " + target);
            switch (AskUnwritable(state, callbacks, target)) {
            case ExtractionCallbacks::Answer::Abort:
                StopWithRollBack(state, callbacks);
                return MemberOutcome::Stopped;
            case ExtractionCallbacks::Answer::Ignore:
                return MemberOutcome::Done;
            case ExtractionCallbacks::Answer::Retry:
                break;
            }
        }
    }
}

// Takes the members WriteBehind has written, oldest first: all of them when wait,
// otherwise as many as are done. A file was recorded when it was handed over, so
// that the records keep the member order; a failed one is taken back, and asked
// about as the direct way asks, unless the extraction is stopping.
MemberOutcome TakeWrittenMembers(ExtractionState& state, ExtractionCallbacks& callbacks,
                                 WriteBehind& writer, bool wait) {
    while (auto written = writer.TakeOldest(wait)) {
        const InflatedMember& member = written->member;
        int result = written->result;
        // Two writers share the disk: one can find it full only because the other's
        // unfinished file held the room for a moment, and a failed file is deleted.
        // Every earlier member is settled now, so one more try of its own decides.
        if (result != ArchiveOk && state.running == 1) result = WriteInflatedMember(member);
        while (result != ArchiveOk && state.running == 1) {
            LogRunLine("Cannot write: " + member.target);
            const auto answer = AskUnwritable(state, callbacks, member.target);
            if (answer == ExtractionCallbacks::Answer::Ignore) break;
            if (answer == ExtractionCallbacks::Answer::Retry) {
                if (KeepsExistingFile(state, member.target)) break;
                result = WriteInflatedMember(member);
                continue;
            }
            // Abort: the files still being written are recorded; they go back too.
            RetractUninstallRecord(FileRecord(member.target));
            state.running = 0;
            TakeWrittenMembers(state, callbacks, writer, true);
            StopWithRollBack(state, callbacks);
            return MemberOutcome::Stopped;
        }
        if (result != ArchiveOk)
            RetractUninstallRecord(FileRecord(member.target));
        else
            CountPlaced(state, member.target);
    }
    return MemberOutcome::Done;
}

// Reads a small member and hands it to the writers. Done when it is handed over;
// Stopped when the user stopped the extraction; empty when the member must go the
// direct way, which asks about whatever went wrong.
std::optional<MemberOutcome> ExtractBehind(ExtractionState& state, ExtractionCallbacks& callbacks,
                                           WriteBehind& writer, const std::string& target) {
    if (writer.Holds(target) &&
        TakeWrittenMembers(state, callbacks, writer, true) == MemberOutcome::Stopped)
        return MemberOutcome::Stopped;
    // The target is about to become this member's file; the progress callback need
    // not look whether it is a folder (a folder there fails the writing).
    state.fileBeingWritten = target;
    InflatedMember member;
    const int result = ArchiveInflateMember(state.installFolder, 1, member);
    if (result == ArchiveStopped) {
        state.running = 0;
        TakeWrittenMembers(state, callbacks, writer, true);
        ArchiveClose();
        return MemberOutcome::Stopped;
    }
    if (result != ArchiveOk) return std::nullopt;
    RecordFile(target);
    writer.Submit(std::move(member));
    return TakeWrittenMembers(state, callbacks, writer, false);
}

} // namespace

ExtractionState& ExtractionRecord() {
    static ExtractionState state;
    return state;
}

int ExtractionProgress(ExtractionState& state, ExtractionCallbacks& callbacks,
                       const std::string& path, float percent) {
    const bool folder = (!path.empty() && path.back() == '\\') ||
                        (path != state.fileBeingWritten && IsExistingFolder(path));
    if (!folder) {
        state.fileBeingWritten = path;
        if (percent > 0 && state.payloadCount > 0) {
            const double overall = state.basePercent + double(percent) / state.payloadCount;
            state.overallPercent = overall;
            callbacks.ShowProgress(Rounded(overall));
        }
    } else {
        AddUninstallRecord(JoinTaskFields({"{DELETEDIRECTORY}", path}));
    }
    return state.running == 1 ? 1 : ArchiveStopValue;
}

void UseExtractionProgress(ExtractionState& state, ExtractionCallbacks& callbacks) {
    ArchiveSetProgress([&state, &callbacks](const std::string& path, float percent) {
        return ExtractionProgress(state, callbacks, path, percent);
    });
}

int ExtractPayload(ExtractionState& state, ExtractionCallbacks& callbacks) {
    state.payloadCount = ArchiveCountMembers(state.executablePath) - state.dataMemberCount;
    if (ArchiveOpen(state.executablePath) != 1) {
        callbacks.ReportArchiveError(InstallerText(text::kError),
                                     InstallerText(text::kArchiveReadError));
        state.running = 0;
        return 0;
    }
    state.startTime = LocalTimeSeconds();

    WriteBehind writer(kWriterThreads, kHeldBytes);
    std::string lastStatus;
    bool more = ArchiveFirst() == 1;
    for (; more; more = ArchiveNext() == 0) {
        if (state.membersDone > 0 && state.payloadCount > 0)
            state.basePercent = state.membersDone * 100.0 / state.payloadCount;

        ArchiveMemberInformation info;
        // Unreadable information: the attempt loop below asks about the member.
        const bool readable = ArchiveMemberInfo(info) == 1;
        if (readable && !state.dataFolderName.empty() &&
            info.name.find(state.dataFolderName) != std::string::npos)
            continue;

        const std::string target = state.installFolder + info.name;
        const std::string status =
            ReplaceNoCase(InstallerText(text::kExtracting), "$EXTRACTFILE$", target);
        if (status != lastStatus) {
            callbacks.ShowStatus(status);
            lastStatus = status;
        }
        if (readable && info.unpackedSize <= kWrittenBehindSize && !info.name.empty() &&
            info.name.back() != '\\' && !KeepsExistingFile(state, target)) {
            if (const auto outcome = ExtractBehind(state, callbacks, writer, target)) {
                if (*outcome == MemberOutcome::Stopped) return 0;
                ++state.membersDone;
                continue;
            }
        }
        // The direct way keeps the order of questions and records: the members
        // handed over before come first.
        if (TakeWrittenMembers(state, callbacks, writer, true) == MemberOutcome::Stopped ||
            ExtractOneMember(state, callbacks, info.name, target) == MemberOutcome::Stopped)
            return 0;
        ++state.membersDone;
    }
    if (TakeWrittenMembers(state, callbacks, writer, true) == MemberOutcome::Stopped) return 0;
    ArchiveClose();
    state.running = 0;
    return 1;
}

void RemainingTimeWorker(ExtractionState& state, ExtractionCallbacks& callbacks) {
    const TimeWords words{InstallerText(text::kHour),        InstallerText(text::kHours),
                          InstallerText(text::kMinute),      InstallerText(text::kMinutes),
                          InstallerText(text::kSecond),      InstallerText(text::kSeconds),
                          InstallerText(text::kNotAvailable)};
    do {
        // The clock counts whole seconds, so the first "second" may hold a few
        // milliseconds of copying and promise half an hour: no estimate before two.
        const std::int64_t start = state.startTime;
        const bool early = start == 0 || LocalTimeSeconds() - start < 2;
        if (!state.remainingTimePaused)
            callbacks.ShowRemainingTime(
                ReplaceNoCase(InstallerText(text::kRemainingTime), "$TIME$",
                              early ? words.notAvailable
                                    : RemainingTimeText(start, state.overallPercent, words)));
        // A second, cut short when extraction ends: the installation waits for this worker.
        for (int slice = 0; slice < 20 && state.running != 0; ++slice)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (state.running != 0);
}

void RollBack(ExtractionState& state, ExtractionCallbacks& callbacks) {
    callbacks.BeginRollBack(InstallerText(text::kRollingBack),
                            InstallerText(text::kInstallationCancelled));

    struct Folder {
        std::string path;
        long depth;
    };
    std::vector<Folder> folders;
    const auto addFolder = [&folders](const std::string& path) {
        folders.push_back({path, static_cast<long>(std::count(path.begin(), path.end(), '\\'))});
    };
    if (state.createdInstallFolder == 1) addFolder(state.installFolder);
    if (state.createdGroup == 1) addFolder(state.groupFolder);
    std::vector<std::string> files;
    for (const auto& record : UninstallRecords()) {
        const TaskFields fields(record.line);
        if (fields[1] == "{DELETEDIRECTORY}") addFolder(fields[2]);
        if (fields[1] == "{DELETEFILE}") files.push_back(fields[2]);
    }

    SetCurrentFolder(FolderPart(state.executablePath));
    const double startPercent = state.overallPercent;
    for (std::size_t k = 1; k <= files.size(); ++k) {
        callbacks.ProcessEvents();
        DeleteFileNormal(files[k - 1]);
        callbacks.ShowProgress(Rounded(startPercent - startPercent * double(k) / files.size()));
    }
    std::stable_sort(folders.begin(), folders.end(),
                     [](const Folder& a, const Folder& b) { return a.depth > b.depth; });
    for (const auto& folder : folders) {
        callbacks.ProcessEvents();
        RemoveEmptyFolder(folder.path);
    }
    callbacks.EndRollBack();
    callbacks.ProcessEvents();
}

} // namespace installer
