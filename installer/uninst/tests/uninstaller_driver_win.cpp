#include "installer/uninst/tests/uninstaller_driver_win.h"

#include "installer/common/registry_win.h"
#include "installer/common/uninstall_entry.h"

#include <gtest/gtest.h>

namespace installer::test_support {

using namespace testing_ui;

std::string UninstallString(const std::string& displayName) {
    return RegistryReadText(HKEY_LOCAL_MACHINE, std::string(kUninstallListKey) + displayName,
                            "UninstallString");
}

StartedUninstaller StartFromTheList(const std::string& displayName) {
    std::string command = UninstallString(displayName);
    EXPECT_FALSE(command.empty()) << displayName;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process)) {
        ADD_FAILURE() << "cannot start " << command;
        return {};
    }
    ::CloseHandle(process.hThread);
    return {win32::Handle(process.hProcess), process.dwProcessId};
}

long ExitCode(const StartedUninstaller& started) {
    if (!started.process || ::WaitForSingleObject(started.process.get(), 15000) != WAIT_OBJECT_0)
        return -1;
    DWORD code = 0;
    ::GetExitCodeProcess(started.process.get(), &code);
    return static_cast<long>(code);
}

MessageBoxWindow WaitForUninstallerBox(const std::wstring& caption, DWORD& processId) {
    processId = 0;
    WaitFor([&] {
        HWND window = nullptr;
        while ((window = ::FindWindowExW(nullptr, window, L"#32770", caption.c_str())))
            if (::IsWindowVisible(window)) {
                ::GetWindowThreadProcessId(window, &processId);
                return true;
            }
        return false;
    });
    if (!processId) return {};
    return WaitForMessageBox(processId, caption);
}

win32::Handle OpenProcessToWait(DWORD processId) {
    return win32::Handle(::OpenProcess(SYNCHRONIZE, FALSE, processId));
}

bool WaitForProcessEnd(const win32::Handle& process) {
    return process && ::WaitForSingleObject(process.get(), 30000) == WAIT_OBJECT_0;
}

} // namespace installer::test_support
