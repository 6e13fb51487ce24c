#include "run_cli.h"
#include "terminal.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return pictoraft::cli::runCli(arguments, std::cout, std::cerr, pictoraft::cli::standardErrorIsTerminal());
}
