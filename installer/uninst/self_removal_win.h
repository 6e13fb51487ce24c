// The uninstaller's file operations for its temporary copy and its batch file
// (Windows builds only).
#pragma once

#include <string>

namespace installer {

// Creates the file only when no file or folder of that name exists yet.
bool ClaimExclusively(const std::string& path);

// Writes the self-deleting batch file for `programPath` and opens it hidden through
// the shell (also when writing failed, as there is nothing better left to try).
void StartSelfDeleteBatch(const std::string& programPath, const std::string& batchPath);

} // namespace installer
