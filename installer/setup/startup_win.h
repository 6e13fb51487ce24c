// setupstub's start-up: from the first instruction to the wizard with a chosen
// language. Never returns: every path ends in EndProgram.
#pragma once

#include <string>

namespace installer {

// `parameters`: the command line after the program's name.
[[noreturn]] void RunSetup(const std::string& parameters);

} // namespace installer
