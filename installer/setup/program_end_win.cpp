#include "installer/setup/program_end_win.h"

#include "installer/setup/archive.h"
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

void EndProgram() {
    for (HWND& window : endWindows)
        if (window && ::IsWindow(window)) ::DestroyWindow(std::exchange(window, nullptr));
    ArchiveClose();
    ReleaseSharedResources();
    // Static objects are not torn down: windows bound to them may still receive
    // messages while the process goes, and the system frees all of it anyway.
    ::ExitProcess(0);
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
