#include "installer/common/file_removal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace installer {
namespace {

// The installer's "\" paths on a POSIX file system, for the native tests.
std::string Native(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

} // namespace

void DeleteFileNormal(const std::string& path) {
    const std::string native = Native(path);
    struct stat info {};
    if (::lstat(native.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) ::unlink(native.c_str());
}

void RemoveEmptyFolder(const std::string& path) {
    ::rmdir(Native(path).c_str());
}

void SetCurrentFolder(const std::string& path) {
    if (::chdir(Native(path).c_str()) != 0) return;
}

} // namespace installer
