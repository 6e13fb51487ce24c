// setupstub's start-up: from the first instruction to the wizard with a chosen
// language. Never returns: every path ends in EndProgram.
#pragma once

namespace installer {

[[noreturn]] void RunSetup();

} // namespace installer
