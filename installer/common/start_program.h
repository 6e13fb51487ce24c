// Starting other programs: the finish page, the older-installation check, the
// run-program task and the uninstaller (Windows builds only).
#pragma once

#include <functional>
#include <string_view>

namespace installer {

enum class StartMode : int {
    NewProcess = 0, // the path is the program; parameters go on its command line
    ShellOpen = 1,  // the path is opened with the shell's default action
};

// Starts `path` with its own folder as working folder, hidden when `hidden` is 1.
// Other mode numbers start nothing. With `wait` 1 returns only once the started
// process has ended, calling `waitCallback` (when given) over and over meanwhile.
void StartProgram(std::string_view path, std::string_view parameters, int mode, int hidden,
                  int wait, const std::function<void()>& waitCallback = {});

// Starts `path` as a new process with `parameters` and waits for it to end: its exit
// code, or -1 when it could not be started.
int RunProgramAndWait(std::string_view path, std::string_view parameters);

} // namespace installer
