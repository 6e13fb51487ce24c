#include "installer/setup/finish_actions_win.h"

#include "installer/common/path_variables.h"
#include "installer/common/start_program.h"
#include "installer/common/version_code.h"
#include "installer/common/web_address.h"
#include "installer/setup/script.h"
#include "win32/controls.h"
#include "win32/handle.h"

namespace installer {

namespace {

bool Chosen(HWND box) {
    return box && ::IsWindowVisible(box) && win32::CheckBoxControl(box).Checked();
}

struct Launch {
    const std::string& path;
    const std::string& parameters;
    bool asProgram, asFile, hidden;
};

// The two flags choose the mode; any other pair keeps the previous launch's mode.
void Start(const Launch& launch, StartMode& mode) {
    if (launch.asProgram && !launch.asFile) mode = StartMode::NewProcess;
    if (!launch.asProgram && launch.asFile) mode = StartMode::ShellOpen;
    StartProgram(ExpandPathVariables(launch.path), ExpandPathVariables(launch.parameters),
                 static_cast<int>(mode), launch.hidden ? 1 : 0, 0);
}

bool OnNtLine(int code) {
    return code != version_code::Windows95 && code != version_code::Windows98 &&
           code != version_code::WindowsMe;
}

} // namespace

void RestartComputer() {
    if (OnNtLine(SystemVersionCode())) {
        HANDLE token = nullptr;
        if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY,
                               &token)) {
            const win32::Handle owned(token);
            TOKEN_PRIVILEGES privileges{};
            privileges.PrivilegeCount = 1;
            privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
            if (::LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege",
                                        &privileges.Privileges[0].Luid))
                ::AdjustTokenPrivileges(owned.get(), FALSE, &privileges, 0, nullptr, nullptr);
        }
    }
    ::ExitWindowsEx(EWX_REBOOT, 0);
}

void RunFinishActions(const FinishBoxes& boxes) {
    const ScriptSettings& s = ScriptSettingsRecord();
    if (s.showRestartComputerCheckbox) {
        if (Chosen(boxes.restart)) RestartComputer();
        return;
    }
    StartMode mode = StartMode::NewProcess;
    if (Chosen(boxes.launch) && !s.lpProgramPath.empty())
        Start({s.lpProgramPath, s.lpParameters, s.lpRunAsProgram, s.lpRunAsFile, s.lpRunHidden},
              mode);
    if (Chosen(boxes.documentation) && !s.vdProgramPath.empty())
        Start({s.vdProgramPath, s.vdParameters, s.vdRunAsProgram, s.vdRunAsFile, s.vdRunHidden},
              mode);
    if (Chosen(boxes.readme) && !s.orProgramPath.empty())
        Start({s.orProgramPath, s.orParameters, s.orRunAsProgram, s.orRunAsFile, s.orRunHidden},
              mode);
    if (Chosen(boxes.website) && !s.owWebsiteAddress.empty())
        OpenWebAddress(ExpandPathVariables(s.owWebsiteAddress));
}

} // namespace installer
