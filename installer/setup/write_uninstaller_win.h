// Writing the uninstaller at the end of an installation: the program, its data file
// and the entry in the list of installed programs.
#pragma once

#include "installer/setup/extraction.h"
#include "installer/setup/uninstaller_files.h"

#include <windows.h>

namespace installer {

// Warns (owned by `owner`) when either file cannot be made; then no entry is written.
void WriteUninstaller(HWND owner, const UninstallerNames& names, const ExtractionState& state);

} // namespace installer
