// The uninstaller's two stages (Windows builds only).
#pragma once

#include "installer/uninst/stage.h"

#include <string>

namespace installer {

// From the install folder: copies the program and its data file into the
// temporary folder under a fresh name and starts the copy with "-uninstall".
// Interactively it ends at once (0); silent, it waits for the copy and returns its
// exit code, so that whoever waits for this process sees the uninstall finished.
int RunCopyStage(const std::string& ownPath, const UninstallerCommand& command);

// The temporary copy: asks (unless silent), uninstalls, and has a batch file
// delete the copy. Returns the exit code.
int RunUninstallStage(const std::string& ownPath, const UninstallerCommand& command);

} // namespace installer
