#include "installer/setup/write_uninstaller_win.h"

#include "installer/common/uninstall_entry.h"
#include "installer/setup/embedded_uninstaller_image.h"
#include "installer/setup/program_end_win.h"
#include "installer/setup/script.h"
#include "installer/setup/texts.h"
#include "installer/setup/uninstall_data_writer.h"
#include "installer/setup/uninstall_records.h"

namespace installer {

void WriteUninstaller(HWND owner, const UninstallerNames& names, const ExtractionState& state) {
    const ScriptSettings& settings = ScriptSettingsRecord();
    const ScriptLists& lists = ScriptListsRecord();
    const UninstallDataValues values =
        UninstallDataValuesFor(settings, names, state.installFolder, state.groupFolder,
                               state.createdInstallFolder, state.createdGroup);
    const std::string dataText =
        UninstallDataText(values, {UninstallerTexts(), UninstallRecords(), lists.uninstallerTasks,
                                   lists.filesUninstallerKeeps});
    const std::string_view image = EmbeddedUninstallerImage();
    // A runtime built without its uninstaller must not leave an empty program behind
    // that the list of installed programs would start.
    if (image.empty() ||
        WriteUninstallerFiles(names, image, dataText) != UninstallerWriteResult::Written) {
        ShowInstallerMessage(owner, InstallerText(64), InstallerText(78), MB_OK | MB_ICONWARNING);
        return;
    }
    if (settings.createAddRemoveEntry)
        WriteUninstallEntry(UninstallEntryFor(settings, names.uninstallerFile));
}

} // namespace installer
