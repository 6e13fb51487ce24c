#include "installer/setup/wizard_procedure_win.h"

#include "installer/common/path_variables.h"
#include "installer/common/registry_win.h"
#include "installer/common/run_log.h"
#include "installer/common/text_rules.h"
#include "installer/common/version_code.h"
#include "installer/common/windows_path_system.h"
#include "installer/setup/archive_files.h"
#include "installer/setup/background_win.h"
#include "installer/setup/control_ids.h"
#include "installer/setup/destination_space.h"
#include "installer/setup/installer_data.h"
#include "installer/setup/language.h"
#include "installer/setup/prerequisites_win.h"
#include "installer/setup/program_end_win.h"
#include "installer/setup/script.h"
#include "installer/setup/setup_options.h"
#include "installer/setup/text_numbers.h"
#include "installer/setup/texts.h"
#include "installer/setup/wizard_win.h"
#include "win32/controls.h"
#include "win32/handle.h"
#include "win32/text.h"

#include <objbase.h>

#include <utility>

namespace installer {

namespace {

using namespace control_id;

[[noreturn]] void EndWithText(HWND owner, int captionText, const std::string& message, UINT icon,
                              int exitCode = exit_code::kFatal) {
    EndWithError(owner, InstallerText(captionText), message, icon, exitCode);
}

void LoadLanguageAndScript(const std::string& languageName) {
    std::vector<LanguageFile> files;
    for (const LanguageFileEntry& entry : LoadedInstallerData().languages)
        files.push_back({entry.name, entry.text});
    if (!LoadLanguage(FindLanguage(files, languageName))) {
        EndWithError(nullptr, "Error", "Error parsing language data!", MB_ICONERROR,
                     exit_code::kFatal);
    }
    if (!ReadScript(LoadedInstallerData().scriptText))
        EndWithText(nullptr, text::kError, InstallerText(text::kErrorParsingScript), MB_ICONERROR);
    // A program value that grows a text beyond all reason is damaged script data too.
    if (!ApplyProgramValues())
        EndWithText(nullptr, text::kError, InstallerText(text::kErrorParsingScript), MB_ICONERROR);
}

std::string DestinationProposal(HWND owner) {
    const ScriptSettings& settings = ScriptSettingsRecord();
    if (settings.normalDefinedPath && !settings.readPathFromRegistry) {
        if (settings.definedPath.empty())
            return ExpandPathVariables("<programfiles>") + "\\" + settings.programName + "\\";
        std::string path = settings.definedPath;
        if (path.back() != '\\') path += '\\';
        return path;
    }
    if (!settings.normalDefinedPath && settings.readPathFromRegistry) {
        const HKEY root = settings.registryMainKey >= 0 && settings.registryMainKey <= 5
                              ? RegistryRootKey(static_cast<RegistryRoot>(settings.registryMainKey))
                              : nullptr;
        std::string path =
            root ? RegistryReadText(root, settings.registryKeyName, settings.registryValueName)
                 : std::string();
        if (TrimSpaces(path).empty()) {
            if (settings.pathNotFoundQuit)
                EndWithText(owner, text::kError,
                            InstallerText(text::kExceptionOccurred) + "\r\n\r\n" +
                                settings.pathNotFoundMessage,
                            MB_ICONERROR);
            return {};
        }
        if (settings.appendString) path += settings.appendedString;
        return ExpandPathVariables(path);
    }
    return {};
}

void FillStartMenuPage(const Wizard& wizard) {
    const ScriptSettings& settings = ScriptSettingsRecord();
    wizard.SetItemText(kGroupField, settings.programName);
    const std::string folder = ExpandPathVariables("<startprograms>");
    WIN32_FIND_DATAA found{};
    win32::FindHandle search(::FindFirstFileA((folder + "\\*.*").c_str(), &found));
    if (!search)
        EndWithText(wizard.handle(), text::kError, InstallerText(text::kStartMenuFolderError),
                    MB_ICONERROR);
    win32::ListBoxControl list(wizard.Item(kFolderList));
    do {
        const std::string name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != "." && name != "..")
            list.Add(win32::WideFromAnsi(name));
    } while (::FindNextFileA(search.get(), &found));
}

void SetShortcutBoxes(const Wizard& wizard, const ShortcutCounts& counts) {
    const auto set = [&](int id, int count, int oneText, int manyText) {
        win32::CheckBoxControl box(wizard.Item(id));
        if (count == 0) {
            box.Show(false);
            return;
        }
        wizard.SetItemText(id, InstallerText(count == 1 ? oneText : manyText));
        box.SetChecked(true);
    };
    set(kDesktopShortcut, counts.desktop, text::kDesktopShortcut, text::kDesktopShortcuts);
    set(kQuickLaunchShortcut, counts.quickLaunch, text::kQuickLaunchShortcut,
        text::kQuickLaunchShortcuts);
}

// The wizard's fields as the command line sets them, for a run without pages.
void ApplyUnattendedChoices(const Wizard& wizard, const ShortcutCounts& counts) {
    const SetupOptions& options = SetupOptionsRecord();
    const ScriptSettings& settings = ScriptSettingsRecord();
    if (options.group) wizard.SetItemText(kGroupField, *options.group);
    win32::CheckBoxControl(wizard.Item(kNoGroup)).SetChecked(options.noIcons);
    if (options.desktop && counts.desktop > 0)
        win32::CheckBoxControl(wizard.Item(kDesktopShortcut)).SetChecked(*options.desktop);
    if (options.quickLaunch && counts.quickLaunch > 0)
        win32::CheckBoxControl(wizard.Item(kQuickLaunchShortcut)).SetChecked(*options.quickLaunch);
    const auto checked = [&](int id) { return win32::CheckBoxControl(wizard.Item(id)).Checked(); };
    LogRunLine("Start-menu group: " + (settings.createGroup && !options.noIcons
                                           ? wizard.ItemText(kGroupField)
                                           : std::string("none")));
    LogRunLine(std::string("Desktop shortcuts: ") +
               (counts.desktop > 0 && checked(kDesktopShortcut) ? "yes" : "no") +
               ", quick-launch shortcuts: " +
               (counts.quickLaunch > 0 && checked(kQuickLaunchShortcut) ? "yes" : "no"));
    if (settings.showLicense) LogRunLine("Licence accepted by the unattended run");
}

// The install folder of an unattended run: /DIR, unless the script fixes it.
std::string UnattendedDestination(HWND owner) {
    const SetupOptions& options = SetupOptionsRecord();
    if (options.folder && ScriptSettingsRecord().disallowPathChange)
        LogRunLine("/DIR ignored: the script does not allow another folder");
    std::string folder = options.folder && !ScriptSettingsRecord().disallowPathChange
                             ? std::string(TrimSpaces(*options.folder))
                             : DestinationProposal(owner);
    if (folder.empty())
        EndWithText(owner, text::kError, InstallerText(text::kInvalidPath), MB_ICONERROR,
                    exit_code::kFatal);
    if (folder.back() != '\\') folder += '\\';
    return folder;
}

} // namespace

int RunWizard(const std::string& languageName) {
    UsePathSystem(&WindowsPathSystem());
    ::CoInitialize(nullptr);
    LoadLanguageAndScript(languageName);

    CheckSystemRequirements();
    CheckFramework();
    CloseExistingPrograms();
    CheckOlderInstallation();

    const SetupOptions& options = SetupOptionsRecord();
    std::array<win32::BitmapHandle, 7> headers = MakeHeaderPictures();
    HWND background =
        ScriptSettingsRecord().bkUseBK && !options.Silent() ? ShowBackground() : nullptr;

    const ShortcutCounts counts =
        CountShortcutTasks(ScriptListsRecord().installerTasks, SystemVersionCode());
    static Wizard wizard(std::move(headers), counts);
    if (!wizard.Open(background)) {
        // The reason follows the text, so that a user can pass it on.
        std::string message = InstallerText(text::kErrorOpeningWindow);
        if (!wizard.openFailure().empty()) message += "\r\n\r\n" + wizard.openFailure();
        EndWithText(nullptr, text::kError, message, MB_ICONERROR);
    }
    SetEndWindow(EndWindow::Wizard, wizard.handle());

    const ScriptSettings& settings = ScriptSettingsRecord();
    wizard.SetItemText(kDestinationField, options.Silent() ? UnattendedDestination(wizard.handle())
                                                           : DestinationProposal(wizard.handle()));
    if (settings.disallowPathChange) {
        ::EnableWindow(wizard.Item(kDestinationField), FALSE);
        ::EnableWindow(wizard.Item(kBrowse), FALSE);
    }

    // The drive the folder will be on, which need not be the one its first letters
    // name (a folder mounted from another volume).
    const std::string destination = wizard.ItemText(kDestinationField);
    const std::int64_t freeSpace = FreeSpaceForFolder(destination);
    const std::int64_t needed = LoadedInstallerData().neededSpace;
    LogRunLine("Install folder " + destination + ": " + std::to_string(freeSpace) +
               " bytes free, " + std::to_string(needed) + " needed");
    if (freeSpace == -1 || freeSpace < needed)
        EndWithText(wizard.handle(), text::kError, InstallerText(text::kNotEnoughSpace),
                    MB_ICONERROR, exit_code::kDiskFull);
    wizard.SetSpaceLabels(freeSpace);

    if (settings.createGroup) FillStartMenuPage(wizard);
    SetShortcutBoxes(wizard, counts);

    if (options.Silent()) {
        ApplyUnattendedChoices(wizard, counts);
        return wizard.RunUnattended(options.mode == SetupMode::Silent);
    }
    return wizard.Run();
}

} // namespace installer
