// Helpers for tests that start the small child programs built beside them.
#pragma once

#include <string>

namespace installer::test_support {

// Folder of the running test program, with a trailing "\".
std::string TestProgramFolder();

// Runs `commandLine`, waits for it and returns its exit code (-1 when it cannot start).
int RunAndWait(const std::string& commandLine);

std::string ReadWholeFile(const std::string& path);

} // namespace installer::test_support
