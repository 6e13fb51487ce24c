#include "testing/ui_automation.h"

#include <cstdio>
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
    // Wine now and then fails a start with ERROR_INTERNAL_ERROR when the machine is
    // loaded, before the program runs a line of its own; a second try starts it.
    DWORD error = ERROR_SUCCESS;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, &startup, &info)) {
            error = ERROR_SUCCESS;
            break;
        }
        error = ::GetLastError();
        if (error != ERROR_INTERNAL_ERROR) break;
        std::fprintf(stderr, "starting the program failed with error %lu, trying again\n",
                     static_cast<unsigned long>(error));
        ::Sleep(500);
    }
    if (error != ERROR_SUCCESS)
        throw std::runtime_error("cannot start program, error " + std::to_string(error));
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
