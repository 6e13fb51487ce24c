// The uninstaller's two stages (Windows builds only).
#pragma once

#include <string>

namespace installer {

// From the install folder: copies the program and its data file into the
// temporary folder under a fresh name and starts the copy with "-uninstall".
void RunCopyStage(const std::string& ownPath);

// The temporary copy: asks, uninstalls, and has a batch file delete the copy.
void RunUninstallStage(const std::string& ownPath);

} // namespace installer
