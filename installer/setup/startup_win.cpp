#include "installer/setup/startup_win.h"

#include "installer/common/administrator.h"
#include "installer/common/run_log.h"
#include "installer/common/text_rules.h"
#include "installer/common/version_code.h"
#include "installer/setup/archive_files.h"
#include "installer/setup/installer_data.h"
#include "installer/setup/language_dialog_win.h"
#include "installer/setup/program_end_win.h"
#include "installer/setup/setup_options.h"
#include "installer/setup/shared_resources_win.h"
#include "installer/setup/wizard_procedure_win.h"

#include <string>

namespace installer {

namespace {

[[noreturn]] void EndWithMessage(const std::string& caption, const std::string& text, UINT icon,
                                 int exitCode = exit_code::kFatal) {
    EndWithError(nullptr, caption, text, icon, exitCode);
}

// /? : on the console that started the installer when there is one, else in a box.
[[noreturn]] void ShowHelp() {
    const std::string text = SetupHelpText();
    if (::AttachConsole(ATTACH_PARENT_PROCESS)) {
        HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
        DWORD written = 0;
        if (output && output != INVALID_HANDLE_VALUE &&
            ::WriteFile(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
            EndProgram(exit_code::kInstalled);
    }
    ShowInstallerMessage(nullptr, "Setup", text, MB_OK | MB_ICONINFORMATION);
    EndProgram(exit_code::kInstalled);
}

void ReadCommandLine(const std::string& parameters) {
    const ParsedSetupOptions parsed = ParseSetupOptions(parameters);
    SetupOptions& options = SetupOptionsRecord();
    options = parsed.options;
    if (options.logFile && !OpenRunLog(*options.logFile))
        EndWithMessage("Error", "The log file cannot be written: " + *options.logFile, MB_ICONERROR,
                       exit_code::kInvalidCommandLine);
    LogRunLine("Command line: " + parameters);
    if (!parsed.error.empty())
        EndWithMessage("Error", parsed.error + "\r\n\r\n" + SetupHelpText(), MB_ICONERROR,
                       exit_code::kInvalidCommandLine);
    if (options.help) ShowHelp();
}

std::string ChosenLanguage(const std::vector<LanguageFileEntry>& languages) {
    const SetupOptions& options = SetupOptionsRecord();
    if (options.language) {
        for (const LanguageFileEntry& language : languages)
            if (!language.name.empty() && SameText(language.name, TrimSpaces(*options.language)))
                return language.name;
        std::string known;
        for (const LanguageFileEntry& language : languages)
            if (!language.name.empty()) known += (known.empty() ? "" : ", ") + language.name;
        EndWithMessage("Error",
                       "Unknown language: " + *options.language + " (known: " + known + ")",
                       MB_ICONERROR, exit_code::kInvalidCommandLine);
    }
    if (languages.size() == 1) return languages.front().name;
    if (options.Silent()) {
        const LanguageChoices choices = LanguageListOf(languages);
        return choices.names.empty() ? std::string() : choices.names[choices.preselected];
    }
    return ChooseLanguage(languages);
}

void CheckSystemAndRights() {
    const int code = SystemVersionCode();
    if (code >= version_code::Windows2000) {
        if (!IsAdministrator())
            EndWithMessage("Information",
                           "You need to run this setup program under an Administrator account!",
                           MB_ICONINFORMATION);
    } else if (code < version_code::WindowsNT4) {
        EndWithMessage("Compatibility problem",
                       "We are sorry, this installer was designed for newer operating systems. "
                       "Please upgrade your operating system!",
                       MB_ICONINFORMATION);
    }
}

void TakeSingleInstanceLock() {
    // Held until the process ends; every installer of this runtime uses the same name.
    HANDLE lock = ::CreateMutexA(nullptr, FALSE, "MerivaneInstaller");
    if (lock && ::GetLastError() == ERROR_ALREADY_EXISTS)
        EndWithMessage("Information",
                       "Another installation is already in progress. Please finish the active "
                       "installation and run this installer again.",
                       MB_ICONINFORMATION, exit_code::kAnotherRunning);
}

std::string OwnExecutablePath() {
    char path[MAX_PATH * 2] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, length < sizeof path ? length : 0);
}

void LoadData() {
    const InstallerDataResult result =
        LoadInstallerData(OwnExecutablePath(), [] { return FixedDrivesFreeSpace(); });
    if (result != InstallerDataResult::Loaded)
        EndWithMessage("Error", InstallerDataMessage(result), MB_ICONERROR);
}

} // namespace

void RunSetup(const std::string& parameters) {
    CreateSharedResources();
    ReadCommandLine(parameters);
    CheckSystemAndRights();
    TakeSingleInstanceLock();
    LoadData();

    const std::string language = ChosenLanguage(LoadedInstallerData().languages);
    if (language.empty())
        EndWithMessage("Error",
                       "Language file error (no name detected). Installation cannot continue.",
                       MB_ICONERROR);
    LogRunLine("Language: " + language);

    EndProgram(RunWizard(language));
}

} // namespace installer
