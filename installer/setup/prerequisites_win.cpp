#include "installer/setup/prerequisites_win.h"

#include "installer/common/file_checks.h"
#include "installer/common/registry_win.h"
#include "installer/common/run_log.h"
#include "installer/common/start_program.h"
#include "installer/common/text_rules.h"
#include "installer/common/uninstall_entry.h"
#include "installer/common/version_code.h"
#include "installer/common/web_address.h"
#include "installer/setup/program_end_win.h"
#include "installer/setup/script.h"
#include "installer/setup/setup_options.h"
#include "installer/setup/text_numbers.h"
#include "installer/setup/texts.h"
#include "installer/setup/uninstaller_files.h"
#include "win32/handle.h"

#include <vector>

namespace installer {

namespace {

struct FrameworkValue {
    const char* key;
    const char* value;
    const char* present;
};

constexpr FrameworkValue kFrameworks[5] = {
    {"Software\\Microsoft\\.NETFramework\\Policy\\v1.0", "3705", "3321-3705"},
    {"Software\\Microsoft\\NET Framework Setup\\NDP\\v1.1.4322", "Install", "1"},
    {"Software\\Microsoft\\NET Framework Setup\\NDP\\v2.0.50727", "Install", "1"},
    {"Software\\Microsoft\\NET Framework Setup\\NDP\\v3.0\\Setup", "InstallSuccess", "1"},
    {"Software\\Microsoft\\NET Framework Setup\\NDP\\v3.5", "Install", "1"},
};

constexpr const char* kVersionNames[5] = {"1.0", "1.1", "2.0", "3.0", "3.5"};

constexpr const char* kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

std::string OlderInstallationName() {
    std::vector<std::string> keys;
    EnumerateSubkeys(HKEY_LOCAL_MACHINE, kUninstallKey, false,
                     [&](HKEY, const std::string& path) { keys.push_back(path); });
    const ScriptSettings& settings = ScriptSettingsRecord();
    const std::string program = LowerTrimmed(settings.programName);
    for (const std::string& key : keys) {
        if (!RegistryValueExists(HKEY_LOCAL_MACHINE, key, "DisplayName")) continue;
        const std::string name =
            LowerTrimmed(RegistryReadText(HKEY_LOCAL_MACHINE, key, "DisplayName"));
        if (name.empty() || name.rfind(program, 0) != 0) continue;
        // An entry written before the script had AppPublisher names CompanyName.
        if (RegistryValueExists(HKEY_LOCAL_MACHINE, key, "Publisher")) {
            const std::string publisher =
                LowerTrimmed(RegistryReadText(HKEY_LOCAL_MACHINE, key, "Publisher"));
            if (publisher != LowerTrimmed(settings.companyName) &&
                publisher != LowerTrimmed(EntryPublisher(settings)))
                continue;
        }
        return name;
    }
    return {};
}

} // namespace

void CheckSystemRequirements() {
    const ScriptSettings& settings = ScriptSettingsRecord();
    std::int32_t allowed = 1;
    switch (SystemVersionCode()) {
    case version_code::WindowsNT4:
        allowed = settings.winNT4;
        break;
    case version_code::Windows98:
        allowed = settings.win98;
        break;
    case version_code::WindowsMe:
        allowed = settings.winMe;
        break;
    case version_code::Windows2000:
        allowed = settings.win2000;
        break;
    case version_code::WindowsXP:
        allowed = settings.winXP;
        break;
    case version_code::WindowsNT6Workstation:
        allowed = settings.winVista;
        break;
    default:
        break;
    }
    if (allowed == 0)
        EndWithError(nullptr, InstallerText(text::kInformation),
                     InstallerText(text::kCannotInstallOnThisSystem), MB_ICONINFORMATION,
                     exit_code::kFatal);
    LogRunLine("System requirements met");
}

bool FrameworkPresent(int index) {
    if (index < 0 || index > 4) return false;
    if (index == 2 && SystemVersionCode() == version_code::WindowsNT6Workstation) return true;
    const FrameworkValue& framework = kFrameworks[index];
    return RegistryValueExists(HKEY_LOCAL_MACHINE, framework.key, framework.value) &&
           RegistryReadText(HKEY_LOCAL_MACHINE, framework.key, framework.value) ==
               framework.present;
}

void CheckFramework() {
    const ScriptSettings& settings = ScriptSettingsRecord();
    const int code = settings.dotNETVersion;
    if (code < 1 || code > 9) return;
    bool present = false;
    int messageText = text::kDotNetRequired;
    int versionIndex = 0;
    if (code <= 5) {
        versionIndex = code - 1;
        present = FrameworkPresent(versionIndex);
    } else {
        versionIndex = code - 6;
        messageText = text::kDotNetOrNewerRequired;
        for (int index = versionIndex; index <= 4 && !present; ++index)
            present = FrameworkPresent(index);
    }
    if (present) {
        LogRunLine(std::string("Framework ") + kVersionNames[versionIndex] + " present");
        return;
    }
    const std::string message =
        ReplaceNoCase(InstallerText(messageText), "$DOTNETVERSION$", kVersionNames[versionIndex]);
    // Unattended, no browser opens either.
    if (SetupOptionsRecord().Silent())
        EndWithError(nullptr, InstallerText(text::kRequirementsNotMet), message, MB_ICONWARNING,
                     exit_code::kFatal);
    ShowInstallerMessage(nullptr, InstallerText(text::kRequirementsNotMet), message,
                         MB_OK | MB_ICONWARNING);
    if (settings.dotNETVisitWebpage && !TrimSpaces(settings.dotNETWebpageAddress).empty())
        OpenWebAddress(settings.dotNETWebpageAddress);
    EndProgram(exit_code::kFatal);
}

void EnumerateSubkeys(HKEY root, std::string_view key, bool recurse,
                      const std::function<void(HKEY, const std::string&)>& callback) {
    std::string path(key);
    if (!path.empty() && path.front() == '\\') path.erase(0, 1);
    win32::RegistryKey opened;
    if (::RegOpenKeyExA(root, path.c_str(), 0, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE,
                        opened.put()) != ERROR_SUCCESS)
        return;
    for (DWORD index = 0;; ++index) {
        char name[256];
        DWORD length = sizeof name;
        if (::RegEnumKeyExA(opened.get(), index, name, &length, nullptr, nullptr, nullptr,
                            nullptr) != ERROR_SUCCESS)
            break;
        const std::string subkey = path.empty() ? std::string(name) : path + "\\" + name;
        callback(root, subkey);
        if (recurse) EnumerateSubkeys(root, subkey, true, callback);
        ::Sleep(0);
    }
}

void CheckOlderInstallation() {
    if (!ScriptSettingsRecord().uninstallOlder) return;
    const std::string name = OlderInstallationName();
    if (name.empty()) return;
    // Entries hold the path in quotes; older ones without.
    const std::string uninstaller = ProgramOfCommand(RegistryReadText(
        HKEY_LOCAL_MACHINE, std::string(kUninstallKey) + "\\" + name, "UninstallString"));
    if (uninstaller.empty() || !IsNonEmptyFile(uninstaller)) return;
    LogRunLine("Older installation found: " + name + " (" + uninstaller + ")");
    if (SetupOptionsRecord().Silent()) {
        // The upgrade path: the older one is removed quietly, and this one goes on.
        const int code = RunProgramAndWait(uninstaller, "/SILENT");
        LogRunLine("Older installation's uninstaller ended with exit code " + std::to_string(code));
        // An uninstaller from before the silent switch returns at once, having removed
        // nothing: only an entry that is gone shows the older installation went.
        const bool stillListed = RegistryValueExists(
            HKEY_LOCAL_MACHINE, std::string(kUninstallKey) + "\\" + name, "UninstallString");
        if (code == 0 && stillListed)
            LogRunLine("The older installation is still in the list of installed programs");
        if (code != 0 || stillListed)
            EndWithError(nullptr, InstallerText(text::kUninstallationNeededFirst),
                         "The older installation could not be removed (exit code " +
                             std::to_string(code) + ").",
                         MB_ICONERROR, exit_code::kFatal);
        return;
    }
    const int answer = ShowInstallerMessage(
        nullptr, InstallerText(text::kUninstallationNeededFirst),
        InstallerText(text::kOlderInstallationFound), MB_YESNO | MB_ICONQUESTION);
    if (answer == IDYES)
        StartProgram(uninstaller, "", static_cast<int>(StartMode::NewProcess), 0, 0);
    // Either way nothing was installed by this run: the user chose to stop it here.
    EndProgram(exit_code::kCancelled);
}

} // namespace installer
