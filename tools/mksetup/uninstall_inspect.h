// mksetup inspect on an installed Uninst<n>.dat: what its uninstaller would undo, in
// the order it would do it, so a user can see what an uninstall touches first.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace mksetup {

// The report for the text of a data file. Path variables that depend on the machine
// (<programfiles>, <windows>...) are shown as written; those the data file carries
// (<DefaultInstallPath>, <ProgramName>...) are filled in. Returns 0, or 1 when the
// file is damaged or holds nothing an uninstaller would read.
int DescribeUninstall(std::string_view dataText, std::ostream& out);

// Reads the file and describes it; 1 when it cannot be read.
int InspectUninstallData(const std::string& path, std::ostream& out);

// Whether a path names an uninstall data file rather than an installer (by its
// ".dat" extension, in any letter case).
bool IsUninstallDataPath(std::string_view path);

} // namespace mksetup
