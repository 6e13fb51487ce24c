#include "testing/ui_automation.h"

#include <stdexcept>

namespace testing_ui {

bool WaitFor(const std::function<bool()>& condition, Timeout timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return condition();
        ::Sleep(20);
    }
}

Program Program::Start(const std::wstring& exe, const std::wstring& arguments) {
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &info))
        throw std::runtime_error("cannot start program, error " + std::to_string(::GetLastError()));
    win32::Handle thread(info.hThread);
    return Program(win32::Handle(info.hProcess), info.dwProcessId);
}

Program::~Program() {
    if (process_ && running()) {
        ::TerminateProcess(process_.get(), 255);
        ::WaitForSingleObject(process_.get(), 5000);
    }
}

bool Program::running() const {
    return ::WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
}

HWND Program::WaitForWindow(const std::wstring& caption, Timeout timeout) const {
    HWND found = nullptr;
    WaitFor(
        [&] {
            for (HWND window : TopLevelWindows(processId_))
                if (::IsWindowVisible(window) && ReadText(window) == caption) {
                    found = window;
                    return true;
                }
            return false;
        },
        timeout);
    return found;
}

void Program::Close() const {
    for (HWND window : TopLevelWindows(processId_))
        if (::IsWindowVisible(window)) ::PostMessageW(window, WM_CLOSE, 0, 0);
}

long Program::WaitForExit(Timeout timeout) const {
    if (::WaitForSingleObject(process_.get(), static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0)
        return -1;
    DWORD code = 0;
    ::GetExitCodeProcess(process_.get(), &code);
    return static_cast<long>(code);
}

} // namespace testing_ui
