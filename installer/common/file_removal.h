// Removing what an installation made: the rollback and the uninstaller delete
// recorded files and remove recorded folders only when they are empty. Failures
// are not reported: a locked file or a folder that is not empty stays.
#pragma once

#include <string>

namespace installer {

// Clears the file's attributes (read-only included), then deletes it.
void DeleteFileNormal(const std::string& path);
// Clears the folder's attributes, then removes it when it is empty.
void RemoveEmptyFolder(const std::string& path);
void SetCurrentFolder(const std::string& path);

} // namespace installer
