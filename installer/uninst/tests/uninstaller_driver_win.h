// Drives an installed program's uninstaller as a user does: started from the list
// of installed programs, its windows found in the copy it hands over to.
#pragma once

#include "testing/ui_automation.h"
#include "win32/handle.h"

#include <windows.h>

#include <string>

namespace installer::test_support {

// The entry's UninstallString; empty when there is no entry.
std::string UninstallString(const std::string& displayName);

struct StartedUninstaller {
    win32::Handle process;
    DWORD id = 0;
};

// Starts the uninstaller as the list of installed programs does: its registered
// command, unchanged and unquoted, as the whole command line. The first stage ends
// at once; the question belongs to the copy.
StartedUninstaller StartFromTheList(const std::string& displayName);

// The exit code once the process ended (15 s at most), -1 otherwise.
long ExitCode(const StartedUninstaller& started);

// The second stage runs in a process the test did not start: its message box is
// found by caption among every process's windows, and processId is its process.
testing_ui::MessageBoxWindow WaitForUninstallerBox(const std::wstring& caption, DWORD& processId);

win32::Handle OpenProcessToWait(DWORD processId);
// Whether the process ended within 30 s.
bool WaitForProcessEnd(const win32::Handle& process);

} // namespace installer::test_support
