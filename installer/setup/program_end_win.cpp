#include "installer/setup/program_end_win.h"

#include "installer/common/run_log.h"
#include "installer/setup/archive.h"
#include "installer/setup/setup_options.h"
#include "installer/setup/shared_resources_win.h"

#include <array>
#include <utility>

namespace installer {

namespace {

std::array<HWND, 3> endWindows{};

} // namespace

int ShowInstallerMessage(HWND owner, const std::string& caption, const std::string& text,
                         UINT flags) {
    return ::MessageBoxA(owner, text.c_str(), caption.c_str(), flags | MB_SETFOREGROUND);
}

void SetEndWindow(EndWindow slot, HWND window) {
    endWindows[static_cast<std::size_t>(slot)] = window;
}

void EndWithError(HWND owner, const std::string& caption, const std::string& text, UINT icon,
                  int exitCode) {
    LogRunLine("Error: " + caption + ": " + text);
    if (!SetupOptionsRecord().Silent()) ShowInstallerMessage(owner, caption, text, MB_OK | icon);
    EndProgram(exitCode);
}

int AskInstaller(HWND owner, const std::string& caption, const std::string& text, UINT flags,
                 int defaultAnswer) {
    if (!SetupOptionsRecord().NoQuestions()) {
        const int answer = ShowInstallerMessage(owner, caption, text, flags);
        LogRunLine("Asked: " + caption + ": " + text + " (answer " + std::to_string(answer) + ")");
        return answer;
    }
    LogRunLine("Not asked, default answer " + std::to_string(defaultAnswer) + ": " + caption +
               ": " + text);
    return defaultAnswer;
}

void EndProgram(int exitCode) {
    for (HWND& window : endWindows)
        if (window && ::IsWindow(window)) ::DestroyWindow(std::exchange(window, nullptr));
    ArchiveClose();
    ReleaseSharedResources();
    // Static objects are not torn down: windows bound to them may still receive
    // messages while the process goes, and the system frees all of it anyway.
    LogRunLine("Exit code " + std::to_string(exitCode));
    CloseRunLog();
    ::ExitProcess(static_cast<UINT>(exitCode));
}

void RunModalLoop(HWND window, const bool& done) {
    MSG message;
    while (!done) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            ::PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (got == -1) return;
        if (window && ::IsWindow(window) && ::IsDialogMessageW(window, &message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

} // namespace installer
