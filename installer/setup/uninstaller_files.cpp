#include "installer/setup/uninstaller_files.h"

#include "installer/common/path_variables.h"
#include "installer/setup/archive_files.h"

namespace installer {

UninstallerNames ChooseUninstallerNames(const std::string& installFolder) {
    for (unsigned n = 0;; ++n) {
        const std::string stem = installFolder + "Uninst" + std::to_string(n);
        UninstallerNames names{stem + ".exe", stem + ".dat"};
        if (!PathExists(names.uninstallerFile) && !PathExists(names.dataFile)) return names;
    }
}

UninstallerIcon ChooseUninstallerIcon(const ScriptSettings& settings,
                                      const std::string& uninstallerFile) {
    if (settings.useClassicUninstallerIcon && !settings.useCustomUninstallerIcon)
        return {uninstallerFile, 0};
    if (!settings.useClassicUninstallerIcon && settings.useCustomUninstallerIcon)
        return {ExpandPathVariables(settings.customUninstallerIconPath),
                settings.customUninstallerIconIndex};
    return {};
}

UninstallDataValues UninstallDataValuesFor(const ScriptSettings& settings,
                                           const UninstallerNames& names,
                                           const std::string& installFolder,
                                           const std::string& groupFolder, int createdInstallFolder,
                                           int createdGroup) {
    UninstallDataValues values;
    values.programName = settings.programName;
    values.programVersion = settings.programVersion;
    values.companyName = settings.companyName;
    values.website = settings.programWebsite;
    values.email = settings.supportEmail;
    values.installFolder = installFolder;
    values.createdInstallFolder = createdInstallFolder;
    values.createdGroup = createdGroup;
    values.groupFolder = groupFolder;
    values.createAddRemoveEntry = settings.createAddRemoveEntry ? 1 : 0;
    values.rebootRequired = settings.uninstRestartPC ? 1 : 0;
    values.uninstallerFile = names.uninstallerFile;
    values.dataFile = names.dataFile;
    return values;
}

UninstallEntryValues UninstallEntryFor(const ScriptSettings& settings,
                                       const std::string& uninstallerFile) {
    const UninstallerIcon icon = ChooseUninstallerIcon(settings, uninstallerFile);
    UninstallEntryValues values;
    values.name = settings.programName;
    values.version = settings.programVersion;
    values.company = EntryPublisher(settings);
    values.website = settings.programWebsite;
    values.email = settings.supportEmail;
    values.uninstallerFile = uninstallerFile;
    values.iconFile = icon.file;
    values.iconIndex = icon.index;
    values.displayVersion = settings.appVersion;
    return values;
}

std::string EntryPublisher(const ScriptSettings& settings) {
    return settings.appPublisher.empty() ? settings.companyName : settings.appPublisher;
}

UninstallerWriteResult WriteUninstallerFiles(const UninstallerNames& names,
                                             std::string_view programImage,
                                             std::string_view dataText) {
    OutputFile program = OutputFile::CreateReplacing(names.uninstallerFile);
    OutputFile data = OutputFile::CreateReplacing(names.dataFile);
    if (!program || !data) return UninstallerWriteResult::Failed;
    const bool written = program.Write(programImage.data(), programImage.size()) &&
                         data.Write(dataText.data(), dataText.size());
    program.Close();
    data.Close();
    return written ? UninstallerWriteResult::Written : UninstallerWriteResult::Failed;
}

} // namespace installer
