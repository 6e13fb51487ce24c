#include "installer/common/register_library.h"

#include "installer/common/file_checks.h"
#include "installer/common/version_code.h"
#include "win32/handle.h"

#include <windows.h>

#include <string>

namespace installer {
namespace {

std::string RegistrationProgram() {
    char windir[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableA("windir", windir, sizeof windir);
    if (length == 0 || length >= sizeof windir) return {};
    switch (SystemVersionCode()) {
    case 20:
    case 50:
    case 60:
    case 65:
    case 70:
    case 75:
        return std::string(windir) + "\\system32\\regsvr32.exe";
    case 30:
    case 40:
        return std::string(windir) + "\\system\\regsvr32.exe";
    default:
        return {};
    }
}

} // namespace

int RegisterLibrary(std::string_view file, int registerIt, const std::function<void()>&) {
    const std::string program = RegistrationProgram();
    if (program.empty() || !IsNonEmptyFile(program)) return 0;
    std::string commandLine = "\"" + program + "\" ";
    commandLine += registerIt == 1 ? "/s" : "/u /s";
    commandLine += " \"";
    commandLine += file;
    commandLine += '"';

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &info))
        return 0;
    const win32::Handle process(info.hProcess);
    const win32::Handle thread(info.hThread);
    ::WaitForSingleObject(process.get(), INFINITE);
    DWORD exitCode = 1;
    if (!::GetExitCodeProcess(process.get(), &exitCode)) return 0;
    return exitCode == 0 ? 1 : 0;
}

} // namespace installer
