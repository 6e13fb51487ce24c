#include "installer/setup/uninstall_data_writer.h"

#include "installer/common/task_line.h"

namespace installer {
namespace {

constexpr const char* kAllReleases = "1,1,1,1,1,1";

class DataText {
public:
    // Pieces are appended one by one: GCC 12 warns falsely about "literal" +
    // std::to_string(...) chains at -O3.
    template <typename... Pieces> void Line(const Pieces&... pieces) {
        (text_.append(pieces), ...);
        text_ += "\r\n";
    }
    void Key(const char* key, const std::string& value) { Line(key, " = ", value); }
    void Task(const std::string& command, const std::string& flags) {
        Line(TakeRecordNumber(), " = ", command, std::string(1, kTaskFlagsSeparator), flags);
    }
    std::string& text() { return text_; }

private:
    std::string text_;
};

} // namespace

std::string UninstallDataText(const UninstallDataValues& values, const UninstallDataLists& lists) {
    DataText data;
    data.Line("[LocalizationUninstall]");
    for (std::size_t i = 0; i < lists.uninstallerTexts.size(); ++i)
        data.Line("l", std::to_string(i + 1), "=", lists.uninstallerTexts[i]);

    data.Line("[UninstallerConfig]");
    data.Key("AppName", values.programName);
    data.Key("AppVersion", values.programVersion);
    data.Key("CompanyName", values.companyName);
    data.Key("Website", values.website);
    data.Key("Email", values.email);
    data.Key("InstallPath", values.installFolder);
    data.Key("CanDeleteInstallPath", std::to_string(values.createdInstallFolder));
    data.Key("CreatedStartMenuPath", std::to_string(values.createdGroup));
    data.Key("StartMenuPath", values.groupFolder);
    data.Key("CreateAddRemoveEntry", std::to_string(values.createAddRemoveEntry));
    data.Key("RebootRequired", std::to_string(values.rebootRequired));

    data.Line("[Tasks]");
    // The uninstaller undoes from the last line back, so its own two files go last.
    data.Task(JoinTaskFields({"{DELETEFILE}", values.uninstallerFile}), kAllReleases);
    data.Task(JoinTaskFields({"{DELETEFILE}", values.dataFile}), kAllReleases);
    for (const auto& record : lists.records)
        data.Task(record.line, kAllReleases);
    for (const auto& task : lists.uninstallerTasks)
        data.Task(task.command, task.systemFlags);

    if (!lists.filesToKeep.empty()) {
        data.Line("[UninstallerSkip]");
        for (const auto& file : lists.filesToKeep)
            data.Line(TakeRecordNumber(), " = ", file);
    }
    return std::move(data.text());
}

} // namespace installer
