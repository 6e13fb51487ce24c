#include "installer/common/start_program.h"

#include "win32/handle.h"

#include <windows.h>

#include <shellapi.h>

#include <string>

namespace installer {
namespace {

std::string FolderPart(std::string_view path) {
    const auto slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

win32::Handle OpenWithShell(const std::string& path, const std::string& parameters,
                            const std::string& folder, int show) {
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof info;
    // A file without a program is not reported: the callers go on without it.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = nullptr;
    info.lpFile = path.c_str();
    info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    info.nShow = show;
    if (!::ShellExecuteExA(&info)) return {};
    return win32::Handle(info.hProcess);
}

win32::Handle CreateNewProcess(const std::string& path, const std::string& parameters,
                               const std::string& folder, int show) {
    std::string commandLine;
    if (!parameters.empty()) commandLine = "\"" + path + "\" " + parameters;
    STARTUPINFOA startup{};
    ::GetStartupInfoA(&startup);
    startup.cb = sizeof startup;
    startup.dwFlags |= STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(show);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessA(path.c_str(), commandLine.empty() ? nullptr : commandLine.data(), nullptr,
                          nullptr, TRUE, 0, nullptr, folder.empty() ? nullptr : folder.c_str(),
                          &startup, &process))
        return {};
    win32::Handle thread(process.hThread);
    return win32::Handle(process.hProcess);
}

} // namespace

void StartProgram(std::string_view path, std::string_view parameters, int mode, int hidden,
                  int wait, const std::function<void()>& waitCallback) {
    if (path.empty()) return;
    const std::string file(path);
    const std::string arguments(parameters);
    const std::string folder = FolderPart(path);
    const int show = hidden == 1 ? SW_HIDE : SW_SHOWNORMAL;

    win32::Handle process;
    if (mode == static_cast<int>(StartMode::ShellOpen))
        process = OpenWithShell(file, arguments, folder, show);
    else if (mode == static_cast<int>(StartMode::NewProcess))
        process = CreateNewProcess(file, arguments, folder, show);
    if (!process || wait != 1) return;

    if (!waitCallback) {
        ::WaitForSingleObject(process.get(), INFINITE);
        return;
    }
    // The caller's callback keeps its windows alive: it runs whenever messages arrive,
    // and the wait sleeps otherwise instead of taking a processor from the very
    // program it waits for.
    const HANDLE handle = process.get();
    while (::MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_ALLINPUT) ==
           WAIT_OBJECT_0 + 1)
        waitCallback();
}

int RunProgramAndWait(std::string_view path, std::string_view parameters) {
    const std::string file(path);
    win32::Handle process =
        CreateNewProcess(file, std::string(parameters), FolderPart(path), SW_SHOWNORMAL);
    if (!process) return -1;
    ::WaitForSingleObject(process.get(), INFINITE);
    DWORD code = 0;
    if (!::GetExitCodeProcess(process.get(), &code)) return -1;
    return static_cast<int>(code);
}

} // namespace installer
