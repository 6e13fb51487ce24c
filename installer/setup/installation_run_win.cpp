#include "installer/setup/installation_run_win.h"

#include "installer/common/path_variables.h"
#include "installer/common/run_log.h"
#include "installer/common/task_line.h"
#include "installer/setup/archive_files.h"
#include "installer/setup/extraction.h"
#include "installer/setup/installation_page_win.h"
#include "installer/setup/installer_data.h"
#include "installer/setup/program_end_win.h"
#include "installer/setup/script.h"
#include "installer/setup/task_operations.h"
#include "installer/setup/tasks.h"
#include "installer/setup/text_numbers.h"
#include "installer/setup/texts.h"
#include "installer/setup/uninstall_records.h"
#include "installer/setup/uninstaller_files.h"
#include "installer/setup/worker_thread_win.h"
#include "installer/setup/write_uninstaller_win.h"
#include "win32/controls.h"
#include "win32/text.h"

#include <commctrl.h>

#include <cmath>

namespace installer {

namespace {

std::string AnsiText(HWND window) {
    return win32::AnsiFromWide(win32::Control(window).Text());
}

void SetAnsiText(HWND window, const std::string& text) {
    ::SetWindowTextW(window, win32::WideFromAnsi(text).c_str());
}

bool Checked(HWND box) {
    return box && win32::CheckBoxControl(box).Checked();
}

std::string OwnExecutablePath() {
    char path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, length < MAX_PATH ? length : 0);
}

// Pumps the wizard's events until every given worker has ended, sleeping in the
// system rather than spinning while nothing happens.
template <typename Condition>
void PumpUntil(HWND wizard, std::initializer_list<const WorkerThread*> workers, Condition stop) {
    for (;;) {
        ProcessWizardEvents(wizard);
        HANDLE running[2];
        DWORD count = 0;
        for (const WorkerThread* worker : workers)
            if (!worker->Ended() && count < 2) running[count++] = worker->handle();
        if (count == 0 || stop()) return;
        ::MsgWaitForMultipleObjects(count, running, FALSE, 50, QS_ALLINPUT);
    }
}

class InstallationRun {
public:
    InstallationRun(const InstallationControls& controls, bool& cancelPressed)
        : controls_(controls), cancelPressed_(cancelPressed), page_(controls, queue_.Tasks()) {}

    InstallationResult Run();

private:
    void Events() { ProcessWizardEvents(controls_.wizard); }
    void MakeGroup();
    void RunEarlyPrograms(const ShortcutChoices& choices);
    InstallationResult Extract();
    InstallationResult Fail(const std::string& reason);
    void RunInstallerTasks(const ShortcutChoices& choices);

    const InstallationControls& controls_;
    bool& cancelPressed_;
    win32::UiTaskQueue queue_;
    InstallationPage page_;
    ExtractionState& state_ = ExtractionRecord();
    UninstallerNames names_;
};

void InstallationRun::MakeGroup() {
    const ScriptSettings& settings = ScriptSettingsRecord();
    state_.groupFolder =
        ExpandPathVariables("<startprograms>") + "\\" + AnsiText(controls_.group) + "\\";
    PathProgramValues().startMenuPath = state_.groupFolder;
    CreateOneFolder(state_.groupFolder);
    if (!IsExistingFolder(state_.groupFolder)) return;
    if (settings.createUninstallShortcut && settings.createUninstaller) {
        const UninstallerIcon icon = ChooseUninstallerIcon(settings, names_.uninstallerFile);
        ShellLinkRequest link;
        link.target = names_.uninstallerFile;
        link.file = state_.groupFolder + "Uninstall.lnk";
        link.description = "Uninstall program";
        link.workingFolder = state_.installFolder;
        link.iconFile = icon.file;
        link.iconIndex = icon.index;
        if (CreateShellLink(link) == 1)
            AddUninstallRecord(JoinTaskFields({"{DELETEFILE}", link.file}));
    }
    Events();
    if (settings.createInternetLink) {
        const std::string file = state_.groupFolder + "Website.url";
        if (CreateInternetShortcut(settings.programWebsite, file) == 1)
            AddUninstallRecord(JoinTaskFields({"{DELETEFILE}", file}));
    }
}

void InstallationRun::RunEarlyPrograms(const ShortcutChoices& choices) {
    for (const ScriptTask& task : ScriptListsRecord().installerTasks) {
        Events();
        const std::string command = ExpandPathVariables(task.command);
        if (TaskFields(command)[1] == "{RUNPROGRAM}") {
            RunTask(task.systemFlags, command, 0, choices, WindowsTaskSystem());
            LogRunLine("Task " + task.name + ": program started before copying");
        }
    }
}

// The extraction and remaining-time workers, with Cancel asked on this thread.
// Installed when the installation goes on; otherwise it has been rolled back.
InstallationResult InstallationRun::Extract() {
    state_.running = 1;
    cancelPressed_ = false;
    WorkerThread extraction([this] { ExtractPayload(state_, page_); });
    WorkerThread remainingTime([this] { RemainingTimeWorker(state_, page_); });
    for (;;) {
        PumpUntil(controls_.wizard, {&extraction, &remainingTime},
                  [this] { return cancelPressed_; });
        if (!cancelPressed_) break;
        cancelPressed_ = false;
        page_.Pause();
        state_.remainingTimePaused = true;
        // The user pressed Cancel: without questions that is the answer.
        const int answer =
            AskInstaller(controls_.wizard, InstallerText(text::kPleaseConfirm),
                         InstallerText(text::kCancelQuestion), MB_YESNO | MB_ICONQUESTION, IDYES);
        state_.remainingTimePaused = false;
        if (answer == IDYES) state_.running = 0;
        page_.Resume();
        if (answer == IDYES) {
            PumpUntil(controls_.wizard, {&extraction, &remainingTime}, [] { return false; });
            RollBack(state_, page_);
            LogRunLine("Cancelled by the user; rolled back");
            return InstallationResult::Cancelled;
        }
    }
    // What the workers queued or held back last is shown before the next stage.
    Events();
    page_.FlushStatus();
    if (state_.cancelled == 1) {
        LogRunLine("Extraction stopped by an error; rolled back");
        return InstallationResult::Failed;
    }
    if (state_.payloadCount > 0 && state_.membersPlaced == 0)
        return Fail("No file of the installation could be written");
    return InstallationResult::Installed;
}

// Ends a run that cannot count as an installation, as an extraction error does.
InstallationResult InstallationRun::Fail(const std::string& reason) {
    LogRunLine(reason + "; rolling back");
    RollBack(state_, page_);
    return InstallationResult::Failed;
}

void InstallationRun::RunInstallerTasks(const ShortcutChoices& choices) {
    const auto& tasks = ScriptListsRecord().installerTasks;
    win32::UiTasks ui = queue_.Tasks();
    HWND progress = controls_.progress;
    WorkerThread worker([&tasks, &choices, ui, progress] {
        const std::size_t total = tasks.size();
        for (std::size_t k = 1; k <= total; ++k) {
            const std::size_t before = UninstallRecords().size();
            RunTask(tasks[k - 1].systemFlags, tasks[k - 1].command, 1, choices,
                    WindowsTaskSystem());
            const std::size_t recorded = UninstallRecords().size() - before;
            LogRunLine("Task " + tasks[k - 1].name + ": " +
                       (recorded > 0 ? "done, " + std::to_string(recorded) + " record(s)"
                                     : std::string("no record (skipped, failed or nothing "
                                                   "to undo)")));
            const int percent = static_cast<int>(std::nearbyint(100.0 * double(k) / double(total)));
            ui.Post([progress, percent] {
                ::SendMessageW(progress, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
            });
        }
    });
    PumpUntil(controls_.wizard, {&worker}, [] { return false; });
    Events();
}

InstallationResult InstallationRun::Run() {
    const ScriptSettings& settings = ScriptSettingsRecord();
    SetAnsiText(controls_.status, InstallerText(text::kPreparingToInstall));
    Events();
    ::EnableMenuItem(::GetSystemMenu(controls_.wizard, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    ::EnableWindow(controls_.previous, FALSE);
    ::EnableWindow(controls_.next, FALSE);

    std::string installFolder = AnsiText(controls_.destination);
    LogRunLine("Installing into " + installFolder);
    if (installFolder.empty() || installFolder.back() != '\\') installFolder += '\\';
    state_.installFolder = installFolder;
    PathProgramValues().installPath = installFolder;
    if (!IsExistingFolder(installFolder)) {
        CreateOneFolder(installFolder);
        state_.createdInstallFolder = 1;
    } else {
        state_.createdInstallFolder = 0;
    }

    Events();
    names_ = ChooseUninstallerNames(installFolder);
    UseExtractionProgress(state_, page_);
    state_.filesNotToOverwrite.clear();
    for (const std::string& file : ScriptListsRecord().filesNotToOverwrite) {
        Events();
        state_.filesNotToOverwrite.push_back(ExpandPathVariables(file));
    }

    Events();
    state_.createdGroup = settings.createGroup && !Checked(controls_.noGroup) ? 1 : 0;
    if (state_.createdGroup == 1) MakeGroup();

    const ShortcutChoices choices{Checked(controls_.desktop), Checked(controls_.quickLaunch)};
    Events();
    RunEarlyPrograms(choices);

    Events();
    state_.executablePath = OwnExecutablePath();
    state_.dataFolderName = LoadedInstallerData().dataFolderName;
    state_.dataMemberCount = LoadedInstallerData().dataMemberCount;
    if (const InstallationResult extracted = Extract(); extracted != InstallationResult::Installed)
        return extracted;

    Events();
    ::EnableWindow(controls_.cancel, FALSE);
    ::ShowWindow(controls_.detail, SW_HIDE);
    if (!ScriptListsRecord().installerTasks.empty()) {
        SetAnsiText(controls_.status, InstallerText(text::kConfiguring));
        ::SendMessageW(controls_.progress, PBM_SETPOS, 0, 0);
        RunInstallerTasks(choices);
    }

    Events();
    if (settings.createUninstaller) {
        SetAnsiText(controls_.status, InstallerText(text::kFinishingInstallation));
        if (!WriteUninstaller(controls_.wizard, names_, state_))
            return Fail("The uninstaller could not be written");
    }
    Events();
    return InstallationResult::Installed;
}

} // namespace

InstallationResult RunInstallation(const InstallationControls& controls, bool& cancelPressed) {
    InstallationRun run(controls, cancelPressed);
    const InstallationResult result = run.Run();
    ArchiveSetProgress(nullptr);
    return result;
}

} // namespace installer
