// File checks the installer and the uninstaller share.
#pragma once

#include <string>

namespace installer {

// True when `path` names an existing file (not a folder) holding at least one byte:
// a program about to be started must be more than an empty placeholder.
bool IsNonEmptyFile(const std::string& path);

} // namespace installer
