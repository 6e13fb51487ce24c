// The system's folder picker as a process shows it (SHBrowseForFolder), driven as a
// user picks a folder in its tree.
#pragma once

#include <windows.h>

#include <filesystem>

namespace testing_ui {

// The picker the process shows, once visible; null when none comes.
HWND WaitForFolderDialog(DWORD processId);

// Chooses folder in the picker's tree. The picker fills its tree after it shows, so
// the choice is repeated until its status line names the folder. False when it never
// does; the picker is left open either way.
bool SelectInFolderDialog(HWND dialog, const std::filesystem::path& folder);

} // namespace testing_ui
