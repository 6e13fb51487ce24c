// How the uninstaller gets out of the way of its own removal: a copy of itself in
// the temporary folder under a name nobody else holds, and a batch file that
// deletes that copy once it has ended, then itself.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace installer {

// The path with the extension of its last element replaced (added when it has none).
std::string ReplaceExtension(std::string_view path, std::string_view extension);

struct TemporaryCopyNames {
    std::string program; // temporary folder + a number below 10^9 + ".exe"
    std::string data;    // the same with ".dat"
    std::string batch;   // the same with ".bat": the second stage's batch file
};

// Draws numbers until all three names could be claimed. `claim` must create the
// file exclusively (failing when any file or folder of that name exists) so that
// no other process can have placed a file there first; `release` deletes a claimed
// name again when a later one of the three was taken. Gives up (empty names) after
// `attempts` draws.
TemporaryCopyNames DrawTemporaryCopyNames(std::string_view tempFolder,
                                          const std::function<unsigned()>& random,
                                          const std::function<bool(const std::string&)>& claim,
                                          const std::function<void(const std::string&)>& release,
                                          int attempts = 1000);

// The four lines of the batch file: wait until the program can be deleted, delete
// it, delete the batch file. It names only those two files, and means them: a "%"
// in a path is written so that the command processor reads it as itself.
// With `alsoDelete` (the silent first stage's program, moved aside while it ran),
// that file is waited for and deleted the same way first.
std::string SelfDeleteBatchText(std::string_view programPath, std::string_view batchPath,
                                std::string_view alsoDelete = {});

} // namespace installer
