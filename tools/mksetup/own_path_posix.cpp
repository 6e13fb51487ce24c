#include "tools/mksetup/own_path.h"

namespace mksetup {

std::filesystem::path OwnExecutablePath() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
}

} // namespace mksetup
