// The program's own version resource (TVersionInfo): the release shown beside the logo
// and the release number the update check compares with the update server's.
#pragma once

#include <windows.h>

#include <string>

namespace pictoraft {

struct TVersionInfo {
    // Reads the version resource of the running program file. Without one (or without
    // the system's version library) every field stays empty.
    TVersionInfo();
    // Reads the version resource of `file`.
    explicit TVersionInfo(const std::wstring& file);

    std::wstring fileVersion; // "4.1.1.31"
    std::wstring updateInfo;  // the release number in decimal, "411"
    // Where the update file is published: the update server with the path
    // "/updates/updateinfo.ini".
    std::wstring url;
};

} // namespace pictoraft
