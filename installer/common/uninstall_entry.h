// The entry in the system's list of installed programs: written by the installer,
// removed by the uninstaller.
#pragma once

#include <string>
#include <string_view>

namespace installer {

inline constexpr const char* kUninstallListKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// "name version", or the name alone when the version is empty.
std::string UninstallDisplayName(std::string_view name, std::string_view version);

// "file,index", or empty when there is no icon file.
std::string UninstallDisplayIcon(std::string_view iconFile, int iconIndex);

struct UninstallEntryValues {
    std::string name, version, company, website, email, uninstallerFile, iconFile;
    int iconIndex = 0;
};

// Creates the key under HKEY_LOCAL_MACHINE and writes its eight text values, empty
// ones included. 1 when the key could be created. Windows builds only.
int WriteUninstallEntry(const UninstallEntryValues& values);

// Deletes the key of that display name when it exists. Windows builds only.
void RemoveUninstallEntry(std::string_view name, std::string_view version);

} // namespace installer
