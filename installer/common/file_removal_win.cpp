#include "installer/common/file_removal.h"

#include <windows.h>

namespace installer {

void DeleteFileNormal(const std::string& path) {
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileA(path.c_str());
}

void RemoveEmptyFolder(const std::string& path) {
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::RemoveDirectoryA(path.c_str());
}

void SetCurrentFolder(const std::string& path) {
    ::SetCurrentDirectoryA(path.c_str());
}

} // namespace installer
