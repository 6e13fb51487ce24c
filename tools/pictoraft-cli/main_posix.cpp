#include "tools/pictoraft-cli/run_cli.h"
#include "tools/pictoraft-cli/terminal.h"

#include <malloc.h>

#include <iostream>

namespace {

// Every picture allocates and frees buffers of several megabytes. glibc would hand
// each of them back to the kernel and fault fresh pages in for the next picture;
// keeping them in the heap lets the next picture reuse them.
void KeepLargeBuffersBetweenPictures() {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}

} // namespace

int main(int argc, char** argv) {
    KeepLargeBuffersBetweenPictures();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return pictoraft::cli::RunCli(arguments, std::cout, std::cerr,
                                  pictoraft::cli::StandardErrorIsTerminal());
}
