// The installer's task commands: one task line carried out, leaving its uninstall
// record in the uninstall record list.
#pragma once

#include "installer/setup/task_system.h"

#include <string_view>

namespace installer {

// The wizard's choices the shortcut placement rule asks about.
struct ShortcutChoices {
    bool desktop = false;
    bool quickLaunch = false;
};

// Expands the command's path variables, applies the system flags and runs the
// command in pass 0 (only "{RUNPROGRAM}" with when 0) or pass 1 (everything else).
// Unknown command words and missing required fields do nothing. No result: a task
// that fails adds no record (except the two that always record) and that is all.
void RunTask(std::string_view systemFlags, std::string_view command, int pass,
             const ShortcutChoices& choices, TaskSystem& system);

// The placement rule: a shortcut file inside the desktop folder is made only with
// the desktop box checked, one in the quick-launch folder only with that box
// checked; the folders are the expanded <desktop> and <quicklaunch>.
bool ShortcutWanted(std::string_view shortcutFile, const ShortcutChoices& choices);

// Appends `extension` (".lnk", ".url") unless the name already ends in it, in any case.
std::string WithExtension(std::string_view file, std::string_view extension);

} // namespace installer
