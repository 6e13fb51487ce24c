/*
 * Checks that the text UninstallDataText builds from a set of values, the recorded uninstall
 * records and the lists parses back through ReadUninstallData field for field. The record store is
 * shared, so it is reset before the records are added and again afterwards. The test also covers
 * two things that only the reader does: it expands texts, and it gives every record the default
 * flag string after a \x02 separator.
 */
#include "installer/setup/uninstall_data_writer.h"
#include "installer/uninst/uninstall_data_reader.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

// What the installer writes is what the uninstaller reads, field for field.
TEST(UninstallDataRoundTrip, TheUninstallerReadsWhatTheInstallerWrote) {
    ResetUninstallRecords();
    // A record is a tag and its arguments joined by \x01; the second path contains " = " to show
    // that the reader keeps everything after the key's own separator.
    AddUninstallRecord("{DELREGKEY}\x01"
                       "2\x01Software\\Demo");
    AddUninstallRecord("{DELETEFILE}\x01"
                       "C:\\Apps\\Demo\\a = b.txt");
    // Fields are positional in config-key order; the empty version and email must come back as
    // empty strings, and the website's ? and = must survive intact.
    UninstallDataValues values{"Demo",
                               "",
                               "Demo Co",
                               "http://example.test/?a=1",
                               "",
                               "C:\\Apps\\Demo\\",
                               0,
                               1,
                               "C:\\Menu\\Demo\\",
                               1,
                               1,
                               "C:\\Apps\\Demo\\Uninst1.exe",
                               "C:\\Apps\\Demo\\Uninst1.dat"};
    UninstallDataLists lists;
    lists.uninstallerTexts = {"Uninstall", "Remove $APPNAME$?<br>Sure?"};
    lists.records = UninstallRecords();
    lists.uninstallerTasks = {{"1", "{VISITWEBSITE}\x01<ProgramWebsite>", "1,1,1,1,1,1"}};
    lists.filesToKeep = {"<DefaultInstallPath>\\keep.db"};

    const UninstallDataFile data = ReadUninstallData(UninstallDataText(values, lists));
    // The writer stores this text raw, as the writer test shows, so $APPNAME$ becoming Demo and
    // <br> becoming CRLF happens on the reading side.
    EXPECT_EQ(data.texts, (std::vector<std::string>{"Uninstall", "Remove Demo?\r\nSure?"}));
    EXPECT_EQ(data.config.appName, "Demo");
    EXPECT_EQ(data.config.appVersion, "");
    EXPECT_EQ(data.config.website, "http://example.test/?a=1");
    EXPECT_EQ(data.config.installPath, "C:\\Apps\\Demo\\");
    EXPECT_EQ(data.config.canDeleteInstallPath, 0);
    EXPECT_EQ(data.config.createdStartMenuPath, 1);
    EXPECT_EQ(data.config.startMenuPath, "C:\\Menu\\Demo\\");
    EXPECT_EQ(data.config.createAddRemoveEntry, 1);
    EXPECT_EQ(data.config.rebootRequired, 1);
    const std::string all = "\x02"
                            "1,1,1,1,1,1";
    // The uninstaller's executable and data file come first, then the records in the order they
    // were added, then the uninstaller task; records get the all-ones flags, while the task keeps
    // its own flags, which here happen to be equal.
    EXPECT_EQ(data.tasks, (std::vector<std::string>{
                              "{DELETEFILE}\x01"
                              "C:\\Apps\\Demo\\Uninst1.exe" +
                                  all,
                              "{DELETEFILE}\x01"
                              "C:\\Apps\\Demo\\Uninst1.dat" +
                                  all,
                              "{DELREGKEY}\x01"
                              "2\x01Software\\Demo" +
                                  all,
                              "{DELETEFILE}\x01"
                              "C:\\Apps\\Demo\\a = b.txt" +
                                  all,
                              "{VISITWEBSITE}\x01<ProgramWebsite>" + all,
                          }));
    EXPECT_EQ(data.filesToKeep, (std::vector<std::string>{"<DefaultInstallPath>\\keep.db"}));
    // Leaves the record store empty for whatever test runs next.
    ResetUninstallRecords();
}

} // namespace
} // namespace installer
