// The second stage, run from the temporary folder: everything the installation
// recorded is undone here, then a batch file removes this copy of the program.
#include "installer/common/path_variables.h"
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
#include "win32/handle.h"
#include "win32/message_box.h"

#include <windows.h>

#include <shlobj.h>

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

enum class UninstallOutcome { Done, Restarting, NoWindow };

UninstallOutcome Uninstall(const UninstallDataFile& data, const std::string& ownPath) {
    const UninstallPlan plan = PlanUninstall(data);
    const auto text = [&](int n) { return UninstallText(data, n); };
    {
        ProgressWindow window;
        if (!window.Open(data, ownPath)) {
            win32::ShowMessage(nullptr, text(4), text(5), MB_OK | MB_ICONERROR);
            return UninstallOutcome::NoWindow;
        }
        WindowsUndoSystem system(OpenWebAddress);
        RunUninstall(plan, FolderOf(ownPath), system,
                     [&](int percent) { window.SetProgress(percent); });
    }

    const UninstallConfig& config = data.config;
    if (config.createAddRemoveEntry == 1) RemoveUninstallEntry(config.appName, config.appVersion);
    if (config.rebootRequired == 1) {
        if (win32::ShowMessage(nullptr, text(8), text(9), MB_YESNO | MB_ICONQUESTION) == IDYES) {
            RestartComputer();
            return UninstallOutcome::Restarting;
        }
        return UninstallOutcome::Done;
    }
    win32::ShowMessage(nullptr, text(10), text(11), MB_OK | MB_ICONINFORMATION);
    return UninstallOutcome::Done;
}

} // namespace

void RunUninstallStage(const std::string& ownPath) {
    const std::string dataPath = ReplaceExtension(ownPath, ".dat");
    const std::string batchPath = ReplaceExtension(ownPath, ".bat");
    const auto deleteSelf = [&] { StartSelfDeleteBatch(ownPath, batchPath); };

    const std::optional<std::string> text = ReadDataFile(dataPath);
    const UninstallDataFile data = text ? ReadUninstallData(*text) : UninstallDataFile{};
    // A file whose texts blow up past every bound was not written by an installer:
    // nothing in it is acted on.
    if (!text || data.damaged) {
        win32::ShowMessage(nullptr, std::string("Error"),
                           std::string("Could not read uninstall data."), MB_OK | MB_ICONERROR);
        deleteSelf();
        return;
    }

    PathProgramValues() = UninstallProgramValues(data.config);
    if (win32::ShowMessage(nullptr, UninstallText(data, 1), UninstallText(data, 2),
                           MB_YESNO | MB_ICONQUESTION) == IDYES) {
        switch (Uninstall(data, ownPath)) {
        case UninstallOutcome::NoWindow:
            return;
        case UninstallOutcome::Restarting:
            // The temporary data copy stays: the restart is already under way.
            deleteSelf();
            return;
        case UninstallOutcome::Done:
            ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
            break;
        }
    }
    ::DeleteFileA(dataPath.c_str());
    deleteSelf();
}

} // namespace installer
