// Extracts every member of an installer with ArchiveExtractMember and prints the
// wall time, for comparison with unzip on the same file.
#include "installer/setup/archive.h"

#include <chrono>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: installer_extract_bench SETUP.exe DESTINATION\n");
        return 2;
    }
    std::string destination = argv[2];
    for (char& c : destination)
        if (c == '/') c = '\\';
    const auto start = std::chrono::steady_clock::now();
    if (!installer::ArchiveOpen(argv[1]) || !installer::ArchiveFirst()) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    int members = 0;
    do {
        const int result = installer::ArchiveExtractMember(destination, 1);
        if (result != installer::ArchiveOk) {
            std::fprintf(stderr, "member %d: result %d\n", members, result);
            return 1;
        }
        ++members;
    } while (installer::ArchiveNext() == 0);
    installer::ArchiveClose();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("%d members in %.3f s\n", members, elapsed.count());
    return 0;
}
