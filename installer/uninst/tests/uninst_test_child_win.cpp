// Test child for the uninstaller's programs to run: uninst_test_child LOG TAG PROBE [GATE].
// Appends "TAG present" or "TAG absent" (whether PROBE exists as it starts) to LOG,
// then, when GATE is given, waits until that file exists (a minute at most), so a
// test can hold the uninstaller at this point.
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const bool present = ::GetFileAttributesA(argv[3]) != INVALID_FILE_ATTRIBUTES;
    FILE* log = std::fopen(argv[1], "ab");
    if (!log) return 3;
    std::fprintf(log, "%s %s\n", argv[2], present ? "present" : "absent");
    std::fclose(log);
    if (argc >= 5)
        for (int i = 0; i < 600 && ::GetFileAttributesA(argv[4]) == INVALID_FILE_ATTRIBUTES; ++i)
            ::Sleep(100);
    return 0;
}
