#include "installer/setup/destination_space.h"

#include "installer/setup/archive_files.h"

namespace installer {

std::int64_t FreeSpaceForFolder(const std::string& folder) {
    std::string path = folder;
    while (!path.empty() && (path.back() == '\\' || path.back() == ' '))
        path.pop_back();
    for (;;) {
        if (path.empty()) return -1;
        // "C:" alone means the drive's current folder, not its root.
        const std::string asked = path.size() == 2 && path[1] == ':' ? path + "\\" : path;
        if (IsExistingFolder(asked))
            return DiskSpace(asked + (asked.back() == '\\' ? "" : "\\"), "f");
        const std::size_t slash = path.find_last_of('\\');
        if (slash == std::string::npos) return -1;
        path.erase(slash);
    }
}

} // namespace installer
