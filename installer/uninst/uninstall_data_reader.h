// The uninstaller's reader of its data file: the texts, the settings, the tasks and
// the files to keep, as the installer wrote them.
#pragma once

#include "installer/common/path_variables.h"

#include <string>
#include <string_view>
#include <vector>

namespace installer {

struct UninstallConfig {
    std::string appName, appVersion, companyName, website, email, installPath;
    int canDeleteInstallPath = 0;
    int createdStartMenuPath = 0;
    std::string startMenuPath;
    int createAddRemoveEntry = 0;
    int rebootRequired = 0;
};

struct UninstallDataFile {
    // [LocalizationUninstall] in file order: "<br>" turned into CR LF and the
    // $APPNAME$ ... $COMPANYNAME$ placeholders filled in.
    std::vector<std::string> texts;
    UninstallConfig config;
    std::vector<std::string> tasks;       // [Tasks] values in file order, unexpanded
    std::vector<std::string> filesToKeep; // [UninstallerSkip] values in file order, unexpanded
    // A text would have grown past kLongestExpandedText while its placeholders were
    // filled: no installer writes such a file, so it is not to be acted on.
    bool damaged = false;
};

// Sections in brackets, "key = value" lines trimmed of spaces and tabs, ";" comments,
// a UTF-8 byte-order mark skipped; section and key names in any letter case.
// Never fails: what it cannot use it leaves out, and says so with `damaged`.
UninstallDataFile ReadUninstallData(std::string_view text);

// Text n counted from 1; the empty text outside the list.
std::string UninstallText(const UninstallDataFile& data, int n);

// The seven program values of the path variables, taken from the data file.
ProgramValues UninstallProgramValues(const UninstallConfig& config);

} // namespace installer
