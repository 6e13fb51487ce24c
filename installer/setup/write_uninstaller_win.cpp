#include "installer/setup/write_uninstaller_win.h"

#include "installer/common/file_removal.h"
#include "installer/common/formatting.h"
#include "installer/common/run_log.h"
#include "installer/common/task_line.h"
#include "installer/common/uninstall_entry.h"
#include "installer/setup/archive_files.h"
#include "installer/setup/embedded_uninstaller_image_win.h"
#include "installer/setup/program_end_win.h"
#include "installer/setup/script.h"
#include "installer/setup/text_numbers.h"
#include "installer/setup/texts.h"
#include "installer/setup/uninstall_data_writer.h"
#include "installer/setup/uninstall_records.h"

namespace installer {

namespace {

std::string TodayAsNumber() {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    return ZeroPadded(now.wYear, 4) + ZeroPadded(now.wMonth, 2) + ZeroPadded(now.wDay, 2);
}

// The files the installation recorded (the uninstaller's own two included), in KB.
std::uint32_t InstalledKilobytes(const UninstallerNames& names) {
    std::uint64_t bytes = 0;
    const auto add = [&bytes](const std::string& file) {
        const std::int64_t size = FileSize(file);
        if (size > 0) bytes += static_cast<std::uint64_t>(size);
    };
    for (const UninstallRecord& record : UninstallRecords()) {
        const TaskFields fields(record.line);
        if (fields[1] == "{DELETEFILE}") add(fields[2]);
    }
    add(names.uninstallerFile);
    add(names.dataFile);
    const std::uint64_t kilobytes = (bytes + 1023) / 1024;
    return kilobytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(kilobytes);
}

} // namespace

bool WriteUninstaller(HWND owner, const UninstallerNames& names, const ExtractionState& state) {
    const ScriptSettings& settings = ScriptSettingsRecord();
    const ScriptLists& lists = ScriptListsRecord();
    const UninstallDataValues values =
        UninstallDataValuesFor(settings, names, state.installFolder, state.groupFolder,
                               state.createdInstallFolder, state.createdGroup);
    const std::string dataText =
        UninstallDataText(values, {UninstallerTexts(), UninstallRecords(), lists.uninstallerTasks,
                                   lists.filesUninstallerKeeps});
    const std::string image = EmbeddedUninstallerImage();
    // A runtime built without its uninstaller must not leave an empty program behind
    // that the list of installed programs would start.
    if (image.empty() ||
        WriteUninstallerFiles(names, image, dataText) != UninstallerWriteResult::Written) {
        LogRunLine("The uninstaller could not be written: " + names.uninstallerFile);
        DeleteFileNormal(names.uninstallerFile);
        DeleteFileNormal(names.dataFile);
        AskInstaller(owner, InstallerText(text::kWarning),
                     InstallerText(text::kUninstallerNotCreated), MB_OK | MB_ICONWARNING, IDOK);
        return false;
    }
    LogRunLine("Uninstaller written: " + names.uninstallerFile + ", " + names.dataFile);
    if (settings.createAddRemoveEntry) {
        UninstallEntryValues entry = UninstallEntryFor(settings, names.uninstallerFile);
        std::string location = state.installFolder;
        if (location.size() > 3 && location.back() == '\\') location.pop_back();
        entry.installLocation = location;
        entry.installDate = TodayAsNumber();
        entry.estimatedSizeKb = InstalledKilobytes(names);
        const bool written = WriteUninstallEntry(entry) == 1;
        LogRunLine(std::string(written ? "Entry written" : "Entry could not be written") +
                   " in the list of installed programs: " +
                   UninstallDisplayName(entry.name, entry.version));
    }
    return true;
}

} // namespace installer
