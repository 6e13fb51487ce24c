// The running program's own file, to find the stub built beside it.
#pragma once

#include <filesystem>

namespace mksetup {

std::filesystem::path OwnExecutablePath();

} // namespace mksetup
