// mksetup inspect: what an installer carries, and whether every member is intact.
#pragma once

#include <ostream>
#include <string>

namespace mksetup {

// Prints the report to out; returns 0 when the installer loads and every CRC-32
// matches, 1 otherwise.
int InspectSetup(const std::string& path, std::ostream& out);

} // namespace mksetup
