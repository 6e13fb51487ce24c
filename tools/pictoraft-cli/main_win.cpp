#include "tools/pictoraft-cli/run_cli.h"
#include "tools/pictoraft-cli/terminal.h"

#include "win32/text.h"

#include <windows.h>

#include <iostream>

// The wide entry point, so file names outside the ANSI code page arrive intact.
int wmain(int argc, wchar_t** argv) {
    ::SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(win32::Utf8FromWide(argv[i]));
    return pictoraft::cli::RunCli(arguments, std::cout, std::cerr,
                                  pictoraft::cli::StandardErrorIsTerminal());
}
