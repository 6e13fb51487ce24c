#include "tools/mksetup/file_pattern.h"

namespace mksetup {

// POSIX shells expand patterns before the program starts.
std::vector<std::string> MatchingPaths(const std::string& argument, bool) {
    return {argument};
}

} // namespace mksetup
