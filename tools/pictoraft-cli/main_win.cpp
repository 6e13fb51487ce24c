#include "tools/pictoraft-cli/run_cli.h"
#include "tools/pictoraft-cli/terminal.h"

#include <windows.h>

#include <iostream>

namespace {

std::string utf8(const wchar_t* text) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string result(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.pop_back(); // the terminating zero
    return result;
}

} // namespace

// The wide entry point, so file names outside the ANSI code page arrive intact.
int wmain(int argc, wchar_t** argv) {
    ::SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(utf8(argv[i]));
    return pictoraft::cli::RunCli(arguments, std::cout, std::cerr,
                                  pictoraft::cli::StandardErrorIsTerminal());
}
