// Writes setup.exe: the stub followed by the installer archive, data folder first.
#pragma once

#include "tools/mksetup/project.h"

#include <filesystem>
#include <string>

namespace mksetup {

struct WriteOptions {
    std::filesystem::path stub;
    std::filesystem::path output;
    int dataNumber = 1; // the seven digits of the data folder name
    // Run on the finished installer when not empty: {in} becomes the installer's
    // path and {out} (when the command names it) the signed file's; without {out}
    // the command signs {in} in place.
    std::string signCommand;
};

// The data folder name for a number: "_$_INSTALLER_Data_" + 7 digits + "_$_".
std::string DataFolderName(int number);

// Writes beside the output and renames at the end, so a failed build leaves any
// earlier setup program untouched. A signature the stub carries is left out: it
// would sit before the archive, where no signing tool expects one. False with
// *error set on failure.
bool WriteSetup(const Project& project, const WriteOptions& options, std::string* error);

} // namespace mksetup
