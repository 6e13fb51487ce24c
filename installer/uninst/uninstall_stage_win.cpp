// The second stage, run from the temporary folder: everything the installation
// recorded is undone here, then a batch file removes this copy of the program.
#include "installer/common/path_variables.h"
#include "installer/common/run_log.h"
#include "installer/common/text_rules.h"
#include "installer/common/uninstall_entry.h"
#include "installer/common/web_address.h"
#include "installer/uninst/progress_window_win.h"
#include "installer/uninst/restart_win.h"
#include "installer/uninst/self_removal.h"
#include "installer/uninst/self_removal_win.h"
#include "installer/uninst/stages_win.h"
#include "installer/uninst/undo.h"
#include "installer/uninst/undo_operations.h"
#include "installer/uninst/uninstall_data_reader.h"
#include "installer/uninst/uninstaller_text_numbers.h"
#include "win32/handle.h"
#include "win32/message_box.h"

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace installer {
namespace {

// Far above any data file an installation writes (a few kilobytes per thousand
// files); a larger file is not one.
constexpr DWORD kLargestDataFile = 64 * 1024 * 1024;

std::optional<std::string> ReadDataFile(const std::string& path) {
    const win32::Handle file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    DWORD high = 0;
    const DWORD size = ::GetFileSize(file.get(), &high);
    if (size == INVALID_FILE_SIZE || high != 0 || size > kLargestDataFile) return std::nullopt;
    std::string text(size, '\0');
    DWORD read = 0;
    if (size > 0 && (!::ReadFile(file.get(), text.data(), size, &read, nullptr) || read != size))
        return std::nullopt;
    return text;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

enum class UninstallOutcome { Done, Failed, Restarting, RestartNeeded, NoWindow };

bool IsFile(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A silent first stage runs on from the install folder until this stage ends, and a
// running program cannot be deleted, only renamed on its volume: it goes beside this
// copy, where the batch file deletes it once it has ended. Only a file the plan
// removes anyway is moved. The new name, or empty when it stays.
std::string MoveFirstStageAside(const UninstallPlan& plan, const std::string& origin,
                                const std::string& ownPath) {
    if (origin.empty()) return {};
    const bool planned = std::any_of(plan.files.begin(), plan.files.end(), [&](const auto& file) {
        return SameText(TrimSpaces(file), TrimSpaces(origin));
    });
    if (!planned || KeepsFile(plan, origin)) return {};
    const std::string aside = ReplaceExtension(ownPath, ".old");
    if (!::MoveFileExA(origin.c_str(), aside.c_str(), 0)) {
        LogRunLine("The first stage's program could not be moved aside: " + origin);
        return {};
    }
    return aside;
}

UninstallOutcome Uninstall(const UninstallDataFile& data, const std::string& ownPath,
                           const UninstallerCommand& command, std::string& movedAside) {
    const UninstallPlan plan = PlanUninstall(data);
    const auto text = [&](int n) { return UninstallText(data, n); };
    {
        std::optional<ProgressWindow> window;
        if (!command.silent) {
            window.emplace();
            if (!window->Open(data, ownPath)) {
                win32::ShowMessage(nullptr, text(uninstaller_text::kError),
                                   text(uninstaller_text::kErrorOpeningWindow),
                                   MB_OK | MB_ICONERROR);
                return UninstallOutcome::NoWindow;
            }
        }
        movedAside = MoveFirstStageAside(plan, command.origin, ownPath);
        // A quiet removal opens no web page either.
        std::function<void(const std::string&)> openWebAddress = OpenWebAddress;
        if (command.silent)
            openWebAddress = [](const std::string& address) {
                LogRunLine("Web page not opened (silent): " + address);
            };
        WindowsUndoSystem system(std::move(openWebAddress));
        LogRunLine("Undoing " + std::to_string(plan.tasks.size()) + " task(s), " +
                   std::to_string(plan.files.size()) + " file(s), " +
                   std::to_string(plan.folders.size()) + " folder(s)");
        RunUninstall(plan, FolderOf(ownPath), system, [&](int percent) {
            if (window) window->SetProgress(percent);
        });
    }

    // What could not be removed is a failed step.
    bool failed = false;
    for (const std::string& file : plan.files)
        if (!KeepsFile(plan, file) && IsFile(file)) {
            LogRunLine("Could not delete " + file);
            failed = true;
        }
    const UninstallConfig& config = data.config;
    if (config.createAddRemoveEntry == 1) {
        RemoveUninstallEntry(config.appName, config.appVersion);
        LogRunLine("Entry removed from the list of installed programs: " +
                   UninstallDisplayName(config.appName, config.appVersion));
    }
    if (command.silent) {
        if (failed) return UninstallOutcome::Failed;
        if (config.rebootRequired == 1) {
            LogRunLine("A restart is needed to finish");
            return UninstallOutcome::RestartNeeded;
        }
        return UninstallOutcome::Done;
    }
    if (config.rebootRequired == 1) {
        if (win32::ShowMessage(nullptr, text(uninstaller_text::kRebootCaption),
                               text(uninstaller_text::kRebootQuestion),
                               MB_YESNO | MB_ICONQUESTION) == IDYES) {
            RestartComputer();
            return UninstallOutcome::Restarting;
        }
        return failed ? UninstallOutcome::Failed : UninstallOutcome::RestartNeeded;
    }
    win32::ShowMessage(nullptr, text(uninstaller_text::kInformation),
                       text(uninstaller_text::kUninstalled), MB_OK | MB_ICONINFORMATION);
    return failed ? UninstallOutcome::Failed : UninstallOutcome::Done;
}

} // namespace

int RunUninstallStage(const std::string& ownPath, const UninstallerCommand& command) {
    const std::string dataPath = ReplaceExtension(ownPath, ".dat");
    const std::string batchPath = ReplaceExtension(ownPath, ".bat");
    std::string movedAside;
    const auto deleteSelf = [&] { StartSelfDeleteBatch(ownPath, batchPath, movedAside); };

    const std::optional<std::string> text = ReadDataFile(dataPath);
    const UninstallDataFile data = text ? ReadUninstallData(*text) : UninstallDataFile{};
    // A file whose texts blow up past every bound was not written by an installer:
    // nothing in it is acted on.
    if (!text || data.damaged) {
        LogRunLine("Error: Could not read uninstall data: " + dataPath);
        if (!command.silent)
            win32::ShowMessage(nullptr, std::string("Error"),
                               std::string("Could not read uninstall data."), MB_OK | MB_ICONERROR);
        deleteSelf();
        return uninstaller_exit::kFailed;
    }

    PathProgramValues() = UninstallProgramValues(data.config);
    int exitCode = uninstaller_exit::kDeclined;
    if (command.silent ||
        win32::ShowMessage(nullptr, UninstallText(data, uninstaller_text::kUninstallCaption),
                           UninstallText(data, uninstaller_text::kUninstallQuestion),
                           MB_YESNO | MB_ICONQUESTION) == IDYES) {
        switch (Uninstall(data, ownPath, command, movedAside)) {
        case UninstallOutcome::NoWindow:
            return uninstaller_exit::kFailed;
        case UninstallOutcome::Restarting:
            // The temporary data copy stays: the restart is already under way.
            deleteSelf();
            return uninstaller_exit::kRemoved;
        case UninstallOutcome::RestartNeeded:
            exitCode = uninstaller_exit::kRestartNeeded;
            break;
        case UninstallOutcome::Failed:
            exitCode = uninstaller_exit::kFailed;
            break;
        case UninstallOutcome::Done:
            exitCode = uninstaller_exit::kRemoved;
            break;
        }
        ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    } else {
        LogRunLine("Declined by the user");
    }
    ::DeleteFileA(dataPath.c_str());
    deleteSelf();
    return exitCode;
}

} // namespace installer
