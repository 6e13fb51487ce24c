// mksetup inspect on an installed data file, written by the installer's own writer:
// every step the uninstaller would take, in its order.
#include "tools/mksetup/uninstall_inspect.h"

#include "installer/setup/tests/archive_fixture.h"
#include "installer/setup/uninstall_data_writer.h"
#include "installer/setup/uninstall_records.h"

#include <gtest/gtest.h>

#include <sstream>

namespace mksetup {
namespace {

using installer::test_support::ScratchFolder;
using installer::test_support::WriteFileBytes;

std::string Bytes(std::string text) {
    for (char& c : text)
        if (c == '|') c = '\x01';
    return text;
}

std::string InstalledDataFile() {
    installer::ResetUninstallRecords();
    for (const char* record : {
             "{DELETEFILE}|C:\\Menu\\Demo\\Uninstall.lnk",
             "{DELETEDIRECTORY}|C:\\Apps\\Demo\\Docs",
             "{DELETEDIRECTORY}|C:\\Apps\\Demo\\Docs\\Deep",
             "{DELETEFILE}|C:\\Apps\\Demo\\Demo.exe",
             "{DELETEFILE}|C:\\Apps\\Demo\\Data\\User.DB",
             "{DELETEFILE}|C:\\Apps\\Demo\\Docs\\Deep\\read me.txt",
             "{DELREGKEY}|1|Software\\Demo",
             "{DELREGVALUE}|1|Software\\Demo|Path|C:\\Apps\\Demo|0",
             "{REMOVEINIVALUE}|C:\\Apps\\Demo\\Demo.ini|Options|Size",
             "{UNASSOCIATE}|C:\\Apps\\Demo\\Demo.exe|dmo",
             "{REMOVEENVVAR}|DEMO_HOME|C:\\Apps\\Demo",
             "{INSTALLFONT}|C:\\Apps\\Demo\\Demo.ttf|Demo Sans",
         })
        installer::AddUninstallRecord(Bytes(record));
    installer::UninstallDataValues values{"Demo",
                                          "1.0",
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
    installer::UninstallDataLists lists;
    lists.uninstallerTexts = {"Uninstall",
                              "Are you sure you want to uninstall $APPNAME$?",
                              "$APPNAME$ - Uninstall",
                              "Error",
                              "Error opening main window!",
                              "Please wait...",
                              "Cancel",
                              "Reboot?",
                              "Restart now?<br>Yes or no.",
                              "Information",
                              "The program was uninstalled successfully."};
    lists.records = installer::UninstallRecords();
    lists.uninstallerTasks = {
        {"1", Bytes("{RUNPROGRAM}|<DefaultInstallPath>\\Demo.exe|/cleanup|0|0|1|1"), "1,1,1,1,1,1"},
        {"2", Bytes("{RUNPROGRAM}|<windows>\\notepad.exe|bye.txt|0|1|0|0"), "1,1,1,1,1,1"},
        {"3", Bytes("{VISITWEBSITE}|<ProgramWebsite>goodbye"), "1,1,1,1,0,0"},
        {"4", Bytes("{DELREGKEY}|1|"), "1,1,1,1,1,1"},
    };
    lists.filesToKeep = {"<DefaultInstallPath>\\data\\user.db"};
    const std::string text = installer::UninstallDataText(values, lists);
    installer::ResetUninstallRecords();
    return text;
}

TEST(UninstallInspect, ListsEveryStepInTheUninstallersOrder) {
    const ScratchFolder scratch;
    const auto path = scratch / "Uninst0.dat";
    WriteFileBytes(path, InstalledDataFile());
    ASSERT_TRUE(IsUninstallDataPath(path.string()));

    std::ostringstream report;
    EXPECT_EQ(InspectUninstallData(path.string(), report), 0);
    EXPECT_EQ(report.str(),
              "Uninstall data: " + path.string() +
                  "\n"
                  "Program: Demo 1.0 (Demo Co)\n"
                  "Install folder: C:\\Apps\\Demo\\ (removed when empty)\n"
                  "Start-menu group: C:\\Menu\\Demo\\ (removed when empty)\n"
                  "Entry in the list of installed programs: \"Demo 1.0\" (removed)\n"
                  "Restart: not asked\n"
                  "\n"
                  "First the question \"Uninstall\": \"Are you sure you want to uninstall "
                  "Demo?\"\n"
                  "Answered Yes, in this order:\n"
                  "Undo commands, the last recorded first:\n"
                  "  1. nothing: {DELREGKEY} with a required field empty\n"
                  "  2. open the web address http://example.test/goodbye [skipped on XP, "
                  "Vista/7/8]\n"
                  "  3. queue for the end: run <windows>\\notepad.exe bye.txt\n"
                  "  4. run C:\\Apps\\Demo\\Demo.exe /cleanup, hidden, waiting until it ends\n"
                  "  5. nothing: a font has no undo command, it stays installed\n"
                  "  6. remove the environment variable DEMO_HOME\n"
                  "  7. remove the file association of .dmo: the classes keys .dmo and "
                  "Demo.exe with everything below them\n"
                  "  8. remove Size from section [Options] of C:\\Apps\\Demo\\Demo.ini\n"
                  "  9. delete registry value \"Path\" of HKEY_CURRENT_USER\\Software\\Demo\n"
                  "  10. delete registry key HKEY_CURRENT_USER\\Software\\Demo (not when it "
                  "has sub-keys)\n"
                  "Files:\n"
                  "  11. delete C:\\Apps\\Demo\\Docs\\Deep\\read me.txt\n"
                  "  12. keep C:\\Apps\\Demo\\Data\\User.DB (listed to keep)\n"
                  "  13. delete C:\\Apps\\Demo\\Demo.exe\n"
                  "  14. delete C:\\Menu\\Demo\\Uninstall.lnk\n"
                  "  15. delete C:\\Apps\\Demo\\Uninst0.dat\n"
                  "  16. delete C:\\Apps\\Demo\\Uninst0.exe\n"
                  "Folders, deepest first, each only when empty:\n"
                  "  17. remove C:\\Apps\\Demo\\Docs\\Deep\\\n"
                  "  18. remove C:\\Apps\\Demo\\Docs\\\n"
                  "  19. remove C:\\Menu\\Demo\\\n"
                  "  20. remove C:\\Apps\\Demo\\\n"
                  "Programs run once the files and folders are gone:\n"
                  "  21. run <windows>\\notepad.exe bye.txt\n"
                  "Then:\n"
                  "  22. remove \"Demo 1.0\" from the list of installed programs\n"
                  "  23. say \"Information\": \"The program was uninstalled successfully.\"\n");
}

// Control characters in a crafted file: terminal escapes that would erase the line
// naming a file outside the install folder are printed as escapes, not obeyed.
TEST(UninstallInspect, PrintsControlCharactersVisibly) {
    std::string text = InstalledDataFile();
    for (const auto& [plain, crafted] : {
             std::pair<std::string, std::string>{"read me.txt", "read me.txt\x1B[1A\x1B[2K"},
             {"Demo Co", "Demo\x1B]0;title\x07"
                         "Co"},
             {"DEMO_HOME", "DEMO\tHOME\x7F"},
         }) {
        const std::size_t at = text.find(plain);
        ASSERT_NE(at, std::string::npos) << plain;
        text.replace(at, plain.size(), crafted);
    }
    std::ostringstream report;
    DescribeUninstall(text, report);
    const std::string shown = report.str();
    for (const char c : shown)
        EXPECT_TRUE((static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) || c == '\n')
            << "control character " << int(c) << " in\n"
            << shown;
    for (const char* escaped :
         {"read me.txt\\x1B[1A\\x1B[2K", "Demo\\x1B]0;title\\x07Co", "DEMO\\x09HOME\\x7F"})
        EXPECT_NE(shown.find(escaped), std::string::npos) << escaped << "\n" << shown;
}

TEST(UninstallInspect, RefusesWhatNoUninstallerWouldAct) {
    const ScratchFolder scratch;
    std::string placeholders;
    for (int i = 0; i < 100; ++i)
        placeholders += "$APPNAME$";
    struct Case {
        const char* name;
        std::string text; // empty name: the file is not there
        const char* says;
    } cases[] = {
        {"blown.dat",
         "[LocalizationUninstall]\r\nl1=" + placeholders +
             "\r\n[UninstallerConfig]\r\nAppName = " + std::string(200, 'x') + "\r\n",
         "DAMAGED"},
        {"foreign.dat", "just words\r\n", "no uninstall data file"},
        {"empty.dat", "", "no uninstall data file"},
        {"", "", "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = scratch / (*c.name ? c.name : "missing.dat");
        if (*c.name) WriteFileBytes(path, c.text);
        std::ostringstream report;
        EXPECT_EQ(InspectUninstallData(path.string(), report), 1);
        EXPECT_NE(report.str().find(c.says), std::string::npos) << report.str();
    }
    EXPECT_TRUE(IsUninstallDataPath("C:\\Apps\\UNINST3.DAT"));
    EXPECT_FALSE(IsUninstallDataPath("setup.exe"));
    EXPECT_FALSE(IsUninstallDataPath("dat"));
}

} // namespace
} // namespace mksetup
