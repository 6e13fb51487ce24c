/*
 * Pins the exact text UninstallDataText writes, including section order, key spelling and spacing,
 * and how the numeric keys run on from the number of records. Lines splits the output on CRLF and
 * shows \x01 as | and \x02 as # so that the expected lines stay readable. The fixture resets the
 * shared record store around each test and supplies a full set of values that individual tests
 * adjust.
 */
#include "installer/setup/uninstall_data_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace installer {
namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find("\r\n", start);
        if (end == std::string::npos) {
            // A tail with no CRLF gets a marker rather than being dropped, so output missing its
            // final line end fails the comparison.
            lines.push_back(text.substr(start) + "<no line end>");
            break;
        }
        std::string line = text.substr(start, end - start);
        for (char& c : line)
            if (c == '\x01')
                c = '|';
            else if (c == '\x02')
                c = '#';
        lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

class UninstallData : public ::testing::Test {
protected:
    // Records are shared state, so each test starts and ends with an empty store.
    void SetUp() override { ResetUninstallRecords(); }
    void TearDown() override { ResetUninstallRecords(); }

    // Positional, in the order of the [UninstallerConfig] keys, followed by the uninstaller
    // executable and data paths that become the first two tasks.
    UninstallDataValues values{"Demo",
                               "1.2",
                               "Demo Co",
                               "http://example.test/",
                               "help@example.test",
                               "C:\\Apps\\Demo\\",
                               1,
                               1,
                               "C:\\Menu\\Demo\\",
                               1,
                               0,
                               "C:\\Apps\\Demo\\Uninst0.exe",
                               "C:\\Apps\\Demo\\Uninst0.dat"};
};

TEST_F(UninstallData, SectionsKeysAndNumbersInTheirOrder) {
    // The uninstall shortcut, two folders and ten files: 13 records, numbered 1 to 13.
    AddUninstallRecord("{DELETEFILE}\x01"
                       "C:\\Menu\\Demo\\Uninstall.lnk");
    AddUninstallRecord("{DELETEDIRECTORY}\x01"
                       "C:\\Apps\\Demo\\a\\");
    AddUninstallRecord("{DELETEDIRECTORY}\x01"
                       "C:\\Apps\\Demo\\a\\b\\");
    for (int i = 0; i < 10; ++i)
        AddUninstallRecord("{DELETEFILE}\x01"
                           "C:\\Apps\\Demo\\a\\b\\f" +
                           std::to_string(i));
    UninstallDataLists lists;
    // The empty third text still gets a key, "l3=", written without the spaces used in the config
    // section.
    lists.uninstallerTexts = {"Uninstall", "Remove $APPNAME$?<br>Really?", ""};
    lists.records = UninstallRecords();
    lists.uninstallerTasks = {{"1", "{RUNPROGRAM}\x01<DefaultInstallPath>\\cleanup.exe", "1,1,0"}};
    lists.filesToKeep = {"<DefaultInstallPath>\\Data\\user.db", "<DefaultInstallPath>\\x.ini"};

    const auto lines = Lines(UninstallDataText(values, lists));
    // Task keys start after the record count: 13 records make the executable 14 and the data file
    // 15. The records follow as 16 to 28, the cleanup task is 29, and the keep list continues at
    // 30 and 31.
    std::vector<std::string> expected = {
        "[LocalizationUninstall]",
        "l1=Uninstall",
        "l2=Remove $APPNAME$?<br>Really?",
        "l3=",
        "[UninstallerConfig]",
        "AppName = Demo",
        "AppVersion = 1.2",
        "CompanyName = Demo Co",
        "Website = http://example.test/",
        "Email = help@example.test",
        "InstallPath = C:\\Apps\\Demo\\",
        "CanDeleteInstallPath = 1",
        "CreatedStartMenuPath = 1",
        "StartMenuPath = C:\\Menu\\Demo\\",
        "CreateAddRemoveEntry = 1",
        "RebootRequired = 0",
        "[Tasks]",
        "14 = {DELETEFILE}|C:\\Apps\\Demo\\Uninst0.exe#1,1,1,1,1,1",
        "15 = {DELETEFILE}|C:\\Apps\\Demo\\Uninst0.dat#1,1,1,1,1,1",
        "16 = {DELETEFILE}|C:\\Menu\\Demo\\Uninstall.lnk#1,1,1,1,1,1",
        "17 = {DELETEDIRECTORY}|C:\\Apps\\Demo\\a\\#1,1,1,1,1,1",
        "18 = {DELETEDIRECTORY}|C:\\Apps\\Demo\\a\\b\\#1,1,1,1,1,1",
    };
    for (int i = 0; i < 10; ++i)
        expected.push_back(std::to_string(19 + i) + " = {DELETEFILE}|C:\\Apps\\Demo\\a\\b\\f" +
                           std::to_string(i) + "#1,1,1,1,1,1");
    // Only the task's description and flags are written, joined by \x02; its leading "1" does not
    // appear.
    expected.push_back("29 = {RUNPROGRAM}|<DefaultInstallPath>\\cleanup.exe#1,1,0");
    expected.push_back("[UninstallerSkip]");
    expected.push_back("30 = <DefaultInstallPath>\\Data\\user.db");
    expected.push_back("31 = <DefaultInstallPath>\\x.ini");
    EXPECT_EQ(lines, expected);
}

TEST_F(UninstallData, NoGroupNoRecordsNoKeepList) {
    values.createdGroup = 0;
    values.groupFolder.clear();
    values.programVersion.clear();
    const auto lines = Lines(UninstallDataText(values, {}));
    // Two headers, eleven config lines, the Tasks header and two uninstaller files give 16 lines,
    // so an empty keep list writes no [UninstallerSkip] header, and with no records the task keys
    // start at 1.
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[0], "[LocalizationUninstall]");
    EXPECT_EQ(lines[1], "[UninstallerConfig]");
    EXPECT_EQ(lines[3], "AppVersion = ");
    EXPECT_EQ(lines[9], "CreatedStartMenuPath = 0");
    EXPECT_EQ(lines[10], "StartMenuPath = ");
    EXPECT_EQ(lines[13], "[Tasks]");
    EXPECT_EQ(lines[14], "1 = {DELETEFILE}|C:\\Apps\\Demo\\Uninst0.exe#1,1,1,1,1,1");
    EXPECT_EQ(lines[15], "2 = {DELETEFILE}|C:\\Apps\\Demo\\Uninst0.dat#1,1,1,1,1,1");
}

} // namespace
} // namespace installer
