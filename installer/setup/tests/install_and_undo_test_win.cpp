// The engine end to end on Wine's real system: extraction and task commands record
// what they make, the data file carries the records, and the uninstaller's engine
// removes exactly that, keeping the files it was told to keep.
#include "installer/common/path_variables.h"
#include "installer/common/registry_win.h"
#include "installer/common/windows_path_system.h"
#include "installer/setup/extraction.h"
#include "installer/setup/task_operations.h"
#include "installer/setup/tasks.h"
#include "installer/setup/tests/archive_fixture.h"
#include "installer/setup/texts.h"
#include "installer/setup/uninstall_data_writer.h"
#include "installer/setup/uninstall_records.h"
#include "installer/uninst/undo.h"
#include "installer/uninst/undo_operations.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shlwapi.h>

#include <filesystem>
#include <string>
#include <vector>

namespace installer {
namespace {

namespace fs = std::filesystem;

class SilentCallbacks final : public ExtractionCallbacks {
public:
    void ShowStatus(const std::string&) override {}
    void ShowProgress(int) override {}
    void ShowRemainingTime(const std::string&) override {}
    void ReportArchiveError(const std::string&, const std::string&) override {}
    bool AskKeepDamagedFile(const std::string&, const std::string&) override { return true; }
    Answer AskUnwritableFile(const std::string&, const std::string&) override {
        return Answer::Ignore;
    }
    void BeginRollBack(const std::string&, const std::string&) override {}
    void EndRollBack() override {}
    void ProcessEvents() override {}
};

std::string Fields(std::string text) {
    for (char& c : text)
        if (c == '|') c = '\x01';
    return text;
}

TEST(InstallAndUndo, TheUninstallerRemovesWhatTheInstallationRecorded) {
    UsePathSystem(&WindowsPathSystem());
    ResetUninstallRecords();
    SetLanguageTexts(std::vector<std::string>(95, "text"), {"Uninstall"});
    const test_support::ScratchFolder scratch;
    const std::string install = test_support::InstallerPath(scratch / "Demo") + "\\";
    ASSERT_TRUE(::CreateDirectoryA(install.c_str(), nullptr));
    PathProgramValues() = {"UndoDemo", "1.0", "Demo Co", "http://example.test/", "", install, ""};
    const std::string key = "Software\\InstallAndUndoTest";
    const std::string classes = "Software\\Classes\\";

    // Installation: the payload, then the tasks.
    test_support::WriteInstallerFixture(scratch / "setup.exe", "MZ",
                                        {{"_$_Data_$_/Script.kvs", "[x]"},
                                         {"UndoDemo.exe", "program"},
                                         {"Data/user.db", "empty"},
                                         {"Docs/Deep/readme.txt", "read me"}});
    auto& state = ExtractionRecord();
    state.executablePath = (scratch / "setup.exe").string();
    state.dataFolderName = "_$_Data_$_";
    state.dataMemberCount = 1;
    state.installFolder = install;
    state.running = 1;
    SilentCallbacks callbacks;
    UseExtractionProgress(state, callbacks);
    ASSERT_EQ(ExtractPayload(state, callbacks), 1);
    ArchiveSetProgress(nullptr);

    for (const char* line : {
             "{ADDREGKEY}|1|Software\\InstallAndUndoTest",
             "{ADDREGKEY}|1|Software\\InstallAndUndoTest\\Sub",
             "{ADDREGVALUE}|1|Software\\InstallAndUndoTest|Path|<DefaultInstallPath>|0",
             "{ADDINIVALUE}|<DefaultInstallPath>\\Demo.ini|Options|Size|640",
             "{CREATEFOLDER}|<DefaultInstallPath>\\Logs",
             "{CREATESHORTCUT}|<DefaultInstallPath>\\Logs\\Demo|<DefaultInstallPath>\\UndoDemo.exe",
             "{CREATEINTERNETLINK}|<DefaultInstallPath>\\Site|<ProgramWebsite>",
             "{ASSOCIATE}|<DefaultInstallPath>\\UndoDemo.exe||open|undodmo||0|Undo demo file",
             "{ADDENVVAR}|UNDO_DEMO_HOME|<DefaultInstallPath>",
         })
        RunTask("1,1,1,1,1,1", Fields(line), 1, {}, WindowsTaskSystem());
    ASSERT_EQ(RegistryReadText(HKEY_CURRENT_USER, key, "Path"),
              install.substr(0, install.size() - 1));
    ASSERT_TRUE(fs::exists(scratch / "Demo" / "Logs" / "Demo.lnk"));
    ASSERT_EQ(RegistryReadText(HKEY_CURRENT_USER, classes + ".undodmo", ""), "UndoDemo.exe");

    // The user saves a file of their own into a payload folder.
    test_support::WriteFileBytes(scratch / "Demo" / "Docs" / "notes.txt", "mine");

    UninstallDataValues values{"UndoDemo",
                               "1.0",
                               "Demo Co",
                               "http://example.test/",
                               "",
                               install,
                               1,
                               0,
                               "",
                               0,
                               0,
                               install + "Uninst0.exe",
                               install + "Uninst0.dat"};
    UninstallDataLists lists{
        {"Uninstall"}, UninstallRecords(), {}, {"<DefaultInstallPath>\\DATA\\User.db"}};
    const std::string dataText = UninstallDataText(values, lists);

    // Uninstall, as the uninstaller's second stage does it.
    const UninstallDataFile data = ReadUninstallData(dataText);
    PathProgramValues() = UninstallProgramValues(data.config);
    WindowsUndoSystem system({});
    RunUninstall(PlanUninstall(data), test_support::InstallerPath(scratch.path()) + "\\", system,
                 {});

    EXPECT_FALSE(fs::exists(scratch / "Demo" / "UndoDemo.exe"));
    EXPECT_FALSE(fs::exists(scratch / "Demo" / "Docs" / "Deep"));
    EXPECT_FALSE(fs::exists(scratch / "Demo" / "Logs"));
    EXPECT_FALSE(fs::exists(scratch / "Demo" / "Site.url"));
    char value[16] = {};
    ::GetPrivateProfileStringA("Options", "Size", "gone", value, sizeof value,
                               (install + "Demo.ini").c_str());
    EXPECT_STREQ(value, "gone"); // the file itself was never recorded: it stays
    EXPECT_EQ(test_support::ReadFileBytes(scratch / "Demo" / "Data" / "user.db"), "empty");
    EXPECT_EQ(test_support::ReadFileBytes(scratch / "Demo" / "Docs" / "notes.txt"), "mine");
    EXPECT_TRUE(fs::exists(scratch / "Demo")); // not empty: it stays
    EXPECT_FALSE(RegistryValueExists(HKEY_CURRENT_USER, key, "Path"));
    HKEY opened = nullptr;
    EXPECT_NE(::RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened), ERROR_SUCCESS);
    EXPECT_EQ(RegistryReadText(HKEY_CURRENT_USER, classes + ".undodmo", ""), "");
    EXPECT_FALSE(RegistryValueExists(
        HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager\\Environment",
        "UNDO_DEMO_HOME"));

    ::SHDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
    PathProgramValues() = {};
    ResetUninstallRecords();
    SetLanguageTexts({}, {});
    UsePathSystem(nullptr);
}

} // namespace
} // namespace installer
