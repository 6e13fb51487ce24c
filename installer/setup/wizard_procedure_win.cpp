#include "installer/setup/wizard_procedure_win.h"

#include "installer/common/path_variables.h"
#include "installer/common/registry.h"
#include "installer/common/text_rules.h"
#include "installer/common/version_code.h"
#include "installer/common/windows_path_system.h"
#include "installer/setup/archive_files.h"
#include "installer/setup/background_win.h"
#include "installer/setup/control_ids.h"
#include "installer/setup/installer_data.h"
#include "installer/setup/language.h"
#include "installer/setup/prerequisites_win.h"
#include "installer/setup/program_end_win.h"
#include "installer/setup/script.h"
#include "installer/setup/texts.h"
#include "installer/setup/wizard_win.h"
#include "win32/controls.h"
#include "win32/handle.h"
#include "win32/text.h"

#include <objbase.h>

namespace installer {

namespace {

using namespace control_id;

[[noreturn]] void EndWithText(HWND owner, int captionText, const std::string& message, UINT icon) {
    ShowInstallerMessage(owner, InstallerText(captionText), message, MB_OK | icon);
    EndProgram();
}

void LoadLanguageAndScript(const std::string& languageName) {
    std::vector<LanguageFile> files;
    for (const LanguageFileEntry& entry : LoadedInstallerData().languages)
        files.push_back({entry.name, entry.text});
    if (!LoadLanguage(FindLanguage(files, languageName))) {
        ShowInstallerMessage(nullptr, "Error", "Error parsing language data!",
                             MB_OK | MB_ICONERROR);
        EndProgram();
    }
    if (!ReadScript(LoadedInstallerData().scriptText))
        EndWithText(nullptr, 1, InstallerText(2), MB_ICONERROR);
    // A program value that grows a text beyond all reason is damaged script data too.
    if (!ApplyProgramValues()) EndWithText(nullptr, 1, InstallerText(2), MB_ICONERROR);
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
                EndWithText(owner, 1, InstallerText(57) + "\r\n\r\n" + settings.pathNotFoundMessage,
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
    if (!search) EndWithText(wizard.handle(), 1, InstallerText(59), MB_ICONERROR);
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
    set(kDesktopShortcut, counts.desktop, 45, 60);
    set(kQuickLaunchShortcut, counts.quickLaunch, 46, 61);
}

} // namespace

void RunWizard(const std::string& languageName) {
    UsePathSystem(&WindowsPathSystem());
    ::CoInitialize(nullptr);
    LoadLanguageAndScript(languageName);

    CheckSystemRequirements();
    CheckFramework();
    CloseExistingPrograms();
    CheckOlderInstallation();

    const std::array<HBITMAP, 7> headers = MakeHeaderPictures();
    HWND background = ScriptSettingsRecord().bkUseBK ? ShowBackground() : nullptr;

    const ShortcutCounts counts =
        CountShortcutTasks(ScriptListsRecord().installerTasks, SystemVersionCode());
    static Wizard wizard(headers, counts);
    if (!wizard.Open(background)) EndWithText(nullptr, 1, InstallerText(26), MB_ICONERROR);
    SetEndWindow(EndWindow::Wizard, wizard.handle());

    const ScriptSettings& settings = ScriptSettingsRecord();
    wizard.SetItemText(kDestinationField, DestinationProposal(wizard.handle()));
    if (settings.disallowPathChange) {
        ::EnableWindow(wizard.Item(kDestinationField), FALSE);
        ::EnableWindow(wizard.Item(kBrowse), FALSE);
    }

    const std::string drive = wizard.ItemText(kDestinationField).substr(0, 3);
    const std::int64_t freeSpace = DiskSpace(drive, "f");
    if (freeSpace == -1 || freeSpace < LoadedInstallerData().neededSpace)
        EndWithText(wizard.handle(), 1, InstallerText(58), MB_ICONERROR);
    wizard.SetSpaceLabels(freeSpace);

    if (settings.createGroup) FillStartMenuPage(wizard);
    SetShortcutBoxes(wizard, counts);

    wizard.Run();
}

} // namespace installer
