#include "installer/uninst/restart_win.h"

#include "win32/handle.h"

#include <windows.h>

namespace installer {
namespace {

void EnableShutdownPrivilege() {
    win32::Handle token;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY,
                            token.put()))
        return;
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (!::LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid))
        return;
    ::AdjustTokenPrivileges(token.get(), FALSE, &privileges, 0, nullptr, nullptr);
}

} // namespace

bool RestartComputer() {
    if (static_cast<LONG>(::GetVersion()) >= 0) EnableShutdownPrivilege(); // the NT line
    return ::ExitWindowsEx(EWX_REBOOT, 0) != FALSE;
}

} // namespace installer
