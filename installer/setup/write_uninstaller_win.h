// Writing the uninstaller at the end of an installation: the program, its data file
// and the entry in the list of installed programs.
#pragma once

#include "installer/setup/extraction.h"
#include "installer/setup/uninstaller_files.h"

#include <windows.h>

namespace installer {

// False when either file cannot be made: the user is warned (owned by `owner`),
// what was created of the two is deleted and no entry is written; the installation
// has then failed.
bool WriteUninstaller(HWND owner, const UninstallerNames& names, const ExtractionState& state);

} // namespace installer
