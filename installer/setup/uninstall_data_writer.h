// The uninstall data file: what the uninstaller needs to undo this installation,
// as INI text with CR LF line ends.
#pragma once

#include "installer/setup/script.h"
#include "installer/setup/uninstall_records.h"

#include <string>
#include <vector>

namespace installer {

struct UninstallDataValues {
    std::string programName, programVersion, companyName, website, email;
    std::string installFolder; // with its "\"
    int createdInstallFolder = 0;
    int createdGroup = 0;
    std::string groupFolder; // with its "\"; empty when no group was made
    int createAddRemoveEntry = 0;
    int rebootRequired = 0;
    std::string uninstallerFile, dataFile;
};

struct UninstallDataLists {
    std::vector<std::string> uninstallerTexts; // as the language file has them
    std::vector<UninstallRecord> records;      // in creation order
    std::vector<ScriptTask> uninstallerTasks;  // as written in the script
    std::vector<std::string> filesToKeep;      // as written in the script
};

// The whole file. Every key of [Tasks] and [UninstallerSkip] takes a new number
// from the record counter, so the keys continue after the records' numbers.
std::string UninstallDataText(const UninstallDataValues& values, const UninstallDataLists& lists);

} // namespace installer
