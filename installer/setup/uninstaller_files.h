// The uninstaller an installation leaves behind: its two file names, its icon, the
// values its data file and its entry in the list of installed programs carry, and
// writing the two files.
#pragma once

#include "installer/common/uninstall_entry.h"
#include "installer/setup/script.h"
#include "installer/setup/uninstall_data_writer.h"

#include <string>
#include <string_view>

namespace installer {

struct UninstallerNames {
    std::string uninstallerFile; // install folder + "Uninst" + n + ".exe"
    std::string dataFile;        // the same with ".dat"
};

// The first n from 0 for which neither file nor folder of either name exists, so
// the data file of an earlier installation is never overwritten.
UninstallerNames ChooseUninstallerNames(const std::string& installFolder);

struct UninstallerIcon {
    std::string file; // empty: no icon
    int index = 0;
};

// The classic icon (the uninstaller's own), the script's custom icon (expanded), or
// none when both or neither are chosen.
UninstallerIcon ChooseUninstallerIcon(const ScriptSettings& settings,
                                      const std::string& uninstallerFile);

// The data file's [UninstallerConfig] values for this installation.
UninstallDataValues UninstallDataValuesFor(const ScriptSettings& settings,
                                           const UninstallerNames& names,
                                           const std::string& installFolder,
                                           const std::string& groupFolder, int createdInstallFolder,
                                           int createdGroup);

// The values of the entry in the list of installed programs; the caller adds the
// install folder, date and size.
UninstallEntryValues UninstallEntryFor(const ScriptSettings& settings,
                                       const std::string& uninstallerFile);

// The entry's Publisher: AppPublisher when the script has one, else CompanyName.
std::string EntryPublisher(const ScriptSettings& settings);

enum class UninstallerWriteResult {
    Written,
    // One of the two files could not be created or written: no entry is made and
    // the user is warned. A file that was created stays, possibly empty.
    Failed,
};

// Creates both files (replacing existing ones), then writes the program image and
// the data text into them.
UninstallerWriteResult WriteUninstallerFiles(const UninstallerNames& names,
                                             std::string_view programImage,
                                             std::string_view dataText);

} // namespace installer
