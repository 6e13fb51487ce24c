// The system operations behind the task commands (Windows builds only). The
// installation run also uses the two shortcut makers for the start-menu group.
#pragma once

#include "installer/setup/task_system.h"

#include <string>

namespace installer {

// Saves a shell link through the link object's file interface. 0 when the folder
// part of the file does not exist or the link object cannot be had.
int CreateShellLink(const ShellLinkRequest& link);

// A two-line "[InternetShortcut]" file; 0 when its folder is missing or it cannot be made.
int CreateInternetShortcut(const std::string& address, const std::string& file);

// Writes the association under the current user's classes (the machine's on the
// 9x releases and NT 3.x). The caller tells the shell afterwards.
void AssociateFileType(const FileAssociation& association);

// The registry on NT (with the settings-change broadcast), AUTOEXEC.BAT on 9x.
int AddEnvironmentVariable(const std::string& name, const std::string& value);

// Loads the font for this session, copies it into the Fonts folder and registers it.
int InstallFont(const std::string& file, const std::string& name);

// The real system, with window-event processing as the wait callback of programs.
TaskSystem& WindowsTaskSystem();

} // namespace installer
