// The uninstaller's file operations for its temporary copy and its batch file
// (Windows builds only).
#pragma once

#include "win32/handle.h"

#include <string>

namespace installer {

// Creates the file only when no file or folder of that name exists yet.
bool ClaimExclusively(const std::string& path);

// The same, keeping the new file open for writing (empty when it was taken): what
// is written then goes into the file this process made, whatever happens to the
// name meanwhile.
win32::Handle CreateExclusively(const std::string& path);

// Appends the whole file at `source` to `target`; false when any of it could not be
// read or written.
bool CopyFileInto(const std::string& source, HANDLE target);

// A number from the system's random source (a mix of clocks and process values
// where the system has none).
unsigned RandomNumber();

// Writes the self-deleting batch file for `programPath` and opens it hidden through
// the shell (also when writing failed, as there is nothing better left to try).
void StartSelfDeleteBatch(const std::string& programPath, const std::string& batchPath,
                          const std::string& alsoDelete = {});

} // namespace installer
