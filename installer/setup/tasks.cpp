#include "installer/setup/tasks.h"

#include "installer/common/path_variables.h"
#include "installer/common/task_line.h"
#include "installer/common/text_rules.h"
#include "installer/setup/uninstall_records.h"

#include <string>

namespace installer {
namespace {

std::string FilePart(std::string_view path) {
    const auto slash = path.find_last_of("\\/");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool StartsWithFolder(std::string_view file, std::string_view folder) {
    const std::string wanted = LowerTrimmed(folder);
    return LowerTrimmed(file.substr(0, folder.size())) == wanted;
}

void RunCommand(const TaskFields& f, int pass, const ShortcutChoices& choices, TaskSystem& system) {
    const std::string& word = f[1];
    if (word == "{RUNPROGRAM}") {
        if (f.Number(5) == pass && !f[2].empty())
            system.StartProgram(f[2], f[3], f.Number(4), f.Number(6), f.Number(7));
        return;
    }
    if (pass != 1) return;

    const std::string root = std::to_string(f.Number(2));
    if (word == "{ADDREGKEY}") {
        if (f[3].empty()) return;
        if (system.CreateRegistryKey(f.Number(2), f[3]) == 1)
            AddUninstallRecord(JoinTaskFields({"{DELREGKEY}", root, f[3]}));
    } else if (word == "{ADDREGVALUE}") {
        if (f[3].empty() || f[4].empty()) return;
        const int type = f.Number(6);
        const int callType = type == 0 ? 1 : type == 1 ? 4 : 0;
        if (system.SetRegistryValue(f.Number(2), f[3], f[4], f[5], callType) == 1)
            AddUninstallRecord(
                JoinTaskFields({"{DELREGVALUE}", root, f[3], f[4], f[5], std::to_string(type)}));
    } else if (word == "{CREATESHORTCUT}") {
        ShellLinkRequest link;
        link.file = WithExtension(f[2], ".lnk");
        if (!ShortcutWanted(link.file, choices)) return;
        link.target = f[3];
        link.iconFile = f[4].empty() ? f[3] : f[4];
        link.iconIndex = f.Number(5);
        link.arguments = f[6];
        link.workingFolder = f[7];
        link.description = f[8];
        if (system.CreateShellLink(link) == 1)
            AddUninstallRecord(JoinTaskFields({"{DELETEFILE}", link.file}));
    } else if (word == "{CREATEINTERNETLINK}") {
        const std::string file = WithExtension(f[2], ".url");
        if (system.CreateInternetShortcut(f[3], file) == 1)
            AddUninstallRecord(JoinTaskFields({"{DELETEFILE}", file}));
    } else if (word == "{ASSOCIATE}") {
        if (f[2].empty() || f[5].empty()) return;
        system.AssociateFileType(
            {f[5], f[8], f[2], f[6].empty() ? f[2] : f[6], FilePart(f[2]), f[4], "open", f[3]});
        AddUninstallRecord(JoinTaskFields({"{UNASSOCIATE}", f[2], f[5]}));
    } else if (word == "{REGISTERDLL}") {
        if (f[2].empty()) return;
        if (system.RegisterLibrary(f[2], 1) == 1)
            AddUninstallRecord(JoinTaskFields({"{UNREGISTERDLL}", f[2]}));
    } else if (word == "{ADDENVVAR}") {
        if (f[2].empty() || f[3].empty()) return;
        if (system.AddEnvironmentVariable(f[2], f[3]) == 1)
            AddUninstallRecord(JoinTaskFields({"{REMOVEENVVAR}", f[2], f[3]}));
    } else if (word == "{INSTALLFONT}") {
        if (f[2].empty() || f[3].empty()) return;
        // The record repeats the command; the uninstaller leaves fonts alone.
        if (system.InstallFont(f[2], f[3]) == 1)
            AddUninstallRecord(JoinTaskFields({"{INSTALLFONT}", f[2], f[3]}));
    } else if (word == "{ADDINIGROUP}") {
        if (f[2].empty() || f[3].empty()) return;
        if (system.WriteIniSection(f[2], f[3]) == 1)
            AddUninstallRecord(JoinTaskFields({"{REMOVEINIGROUP}", f[2], f[3]}));
    } else if (word == "{ADDINIVALUE}") {
        if (f[2].empty() || f[3].empty() || f[4].empty()) return;
        if (system.WriteIniValue(f[2], f[3], f[4], f[5]) == 1)
            AddUninstallRecord(JoinTaskFields({"{REMOVEINIVALUE}", f[2], f[3], f[4]}));
    } else if (word == "{CREATEFOLDER}") {
        if (f[2].empty()) return;
        system.CreateFolder(f[2]);
        AddUninstallRecord(JoinTaskFields({"{DELETEDIRECTORY}", f[2]}));
    }
}

} // namespace

std::string WithExtension(std::string_view file, std::string_view extension) {
    std::string result(file);
    if (file.size() < extension.size() ||
        LowerCaseText(file.substr(file.size() - extension.size())) != LowerCaseText(extension))
        result += extension;
    return result;
}

bool ShortcutWanted(std::string_view shortcutFile, const ShortcutChoices& choices) {
    const std::string desktop = ExpandPathVariables("<desktop>");
    if (StartsWithFolder(shortcutFile, desktop)) return choices.desktop;
    const std::string quickLaunch = ExpandPathVariables("<quicklaunch>");
    if (StartsWithFolder(shortcutFile, quickLaunch)) return choices.quickLaunch;
    return true;
}

void RunTask(std::string_view systemFlags, std::string_view command, int pass,
             const ShortcutChoices& choices, TaskSystem& system) {
    if (command.empty()) return;
    const std::string expanded = ExpandPathVariables(command);
    if (!SystemFlagsAllow(systemFlags, system.VersionCode())) return;
    RunCommand(TaskFields(expanded), pass, choices, system);
}

} // namespace installer
