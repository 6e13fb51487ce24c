// Test child: start_program_child OUTPUT_FILE DELAY_MS. Sleeps, then writes its
// working folder and whether its window was asked to be hidden.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    ::Sleep(static_cast<DWORD>(std::atoi(argv[2])));
    char folder[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, folder);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    ::GetStartupInfoA(&startup);
    const bool hidden = (startup.dwFlags & STARTF_USESHOWWINDOW) && startup.wShowWindow == SW_HIDE;
    FILE* out = std::fopen(argv[1], "wb");
    if (!out) return 3;
    std::fprintf(out, "%s\n%s\n", folder, hidden ? "hidden" : "shown");
    std::fclose(out);
    return 0;
}
