// The entry in the system's list of installed programs: written by the installer,
// removed by the uninstaller.
#pragma once

#include <cstdint>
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
    // What deployment tools read besides: DisplayVersion when not empty (else
    // `version`), the install folder, the date as yyyymmdd and the installed size.
    std::string displayVersion, installLocation, installDate;
    std::uint32_t estimatedSizeKb = 0;
};

// The uninstaller's command as the list starts it: the path in quotes, so that a
// path with spaces cannot start a program planted at its first space.
std::string UninstallCommand(std::string_view uninstallerFile);
// The same, removing without any question.
std::string QuietUninstallCommand(std::string_view uninstallerFile);

// The program of a stored command: the text between the first pair of quotes, or,
// as older entries hold it, the whole text trimmed.
std::string ProgramOfCommand(std::string_view command);

// Creates the key under HKEY_LOCAL_MACHINE and writes its eight text values, empty
// ones included, then UninstallString quoted, QuietUninstallString, InstallLocation,
// InstallDate, EstimatedSize, NoModify and NoRepair. 1 when the key could be
// created. Windows builds only.
int WriteUninstallEntry(const UninstallEntryValues& values);

// Deletes the key of that display name when it exists. Windows builds only.
void RemoveUninstallEntry(std::string_view name, std::string_view version);

} // namespace installer
