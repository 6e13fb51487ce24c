#include "installer/setup/startup_win.h"

#include "installer/common/administrator.h"
#include "installer/common/version_code.h"
#include "installer/setup/archive_files.h"
#include "installer/setup/installer_data.h"
#include "installer/setup/language_dialog_win.h"
#include "installer/setup/program_end_win.h"
#include "installer/setup/shared_resources_win.h"
#include "installer/setup/wizard_procedure_win.h"

#include <string>

namespace installer {

namespace {

[[noreturn]] void EndWithMessage(const char* caption, const char* text, UINT icon) {
    ShowInstallerMessage(nullptr, caption, text, MB_OK | icon);
    EndProgram();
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
                       MB_ICONINFORMATION);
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

void RunSetup() {
    CreateSharedResources();
    CheckSystemAndRights();
    TakeSingleInstanceLock();
    LoadData();

    const auto& languages = LoadedInstallerData().languages;
    const std::string language =
        languages.size() == 1 ? languages.front().name : ChooseLanguage(languages);
    if (language.empty())
        EndWithMessage("Error",
                       "Language file error (no name detected). Installation cannot continue.",
                       MB_ICONERROR);

    RunWizard(language);
    EndProgram();
}

} // namespace installer
