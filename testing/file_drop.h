// Files dropped on a window from the shell, as the system delivers them to a window
// that accepts files: a DROPFILES block (wide names, double-NUL ended) in the target
// process's memory, its handle posted with WM_DROPFILES.
#pragma once

#include <windows.h>

#include <filesystem>
#include <vector>

namespace testing_ui {

// Drops the files at a point of the window's client area; false when the block could
// not be placed in the window's process or the message not posted.
bool DropFiles(HWND window, const std::vector<std::filesystem::path>& files, POINT client);

} // namespace testing_ui
