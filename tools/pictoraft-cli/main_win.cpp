#include "tools/pictoraft-cli/run_cli.h"
#include "tools/pictoraft-cli/terminal.h"

#include "win32/text.h"
#include "win32/wildcards.h"

#include <windows.h>

#include <iostream>

// The wide entry point, so file names outside the ANSI code page arrive intact.
int wmain(int argc, wchar_t** argv) {
    ::SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(win32::Utf8FromWide(argv[i]));
    // Windows shells pass "*.jpg" as typed; every Windows tool expands it itself.
    const auto expand = [](const std::string& pattern) {
        std::vector<std::string> names;
        for (const auto& name : win32::ExpandWildcardPattern(win32::WideFromUtf8(pattern),
                                                             win32::WildcardMatches::FilesOnly))
            names.push_back(win32::Utf8FromWide(name));
        return names;
    };
    return pictoraft::cli::RunCli(arguments, std::cout, std::cerr,
                                  pictoraft::cli::StandardErrorIsTerminal(), expand);
}
