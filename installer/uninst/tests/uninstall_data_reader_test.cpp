#include "installer/uninst/uninstall_data_reader.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

TEST(UninstallDataReader, ReadsTextsSettingsTasksAndKeepList) {
    const std::string file = "\xEF\xBB\xBF[LocalizationUninstall]\r\n"
                             "l1=Uninstall\r\n"
                             "l2=Remove $appname$ $APPVERSION$?<BR>From $CompanyName$\r\n"
                             "; a comment\r\n"
                             "\r\n"
                             "[UNINSTALLERCONFIG]\r\n"
                             "AppName = Demo\r\n"
                             "appversion\t=\t1.2 \r\n"
                             "CompanyName = Demo Co\r\n"
                             "Website = http://example.test/a=b\r\n"
                             "Email = \r\n"
                             "InstallPath = C:\\Apps\\Demo\\\r\n"
                             "CanDeleteInstallPath = 1\r\n"
                             "CreatedStartMenuPath = 0\r\n"
                             "StartMenuPath = \r\n"
                             "CreateAddRemoveEntry = 1\r\n"
                             "RebootRequired = $1\r\n"
                             "AppName = Second\r\n"
                             "[Tasks]\r\n"
                             "14 = {DELETEFILE}\x01"
                             "C:\\Apps\\Demo\\Uninst0.exe\x02"
                             "1,1,1,1,1,1\r\n"
                             "15 = {DELREGKEY}\x01"
                             "2\x01Software\\Demo\x02"
                             "1,1,1,1,1,1\n"
                             "[UninstallerSkip]\r\n"
                             "16 = <DefaultInstallPath>\\Data\\user.db\r\n";
    const UninstallDataFile data = ReadUninstallData(file);
    EXPECT_EQ(data.texts,
              (std::vector<std::string>{"Uninstall", "Remove Demo 1.2?\r\nFrom Demo Co"}));
    EXPECT_EQ(UninstallText(data, 1), "Uninstall");
    EXPECT_EQ(UninstallText(data, 3), "");
    EXPECT_EQ(UninstallText(data, 0), "");
    const auto& c = data.config;
    EXPECT_EQ(c.appName, "Demo");
    EXPECT_EQ(c.appVersion, "1.2");
    EXPECT_EQ(c.companyName, "Demo Co");
    EXPECT_EQ(c.website, "http://example.test/a=b");
    EXPECT_EQ(c.email, "");
    EXPECT_EQ(c.installPath, "C:\\Apps\\Demo\\");
    EXPECT_EQ(c.canDeleteInstallPath, 1);
    EXPECT_EQ(c.createdStartMenuPath, 0);
    EXPECT_EQ(c.createAddRemoveEntry, 1);
    EXPECT_EQ(c.rebootRequired, 1);
    EXPECT_EQ(data.tasks, (std::vector<std::string>{
                              "{DELETEFILE}\x01"
                              "C:\\Apps\\Demo\\Uninst0.exe\x02"
                              "1,1,1,1,1,1",
                              "{DELREGKEY}\x01"
                              "2\x01Software\\Demo\x02"
                              "1,1,1,1,1,1",
                          }));
    EXPECT_EQ(data.filesToKeep, (std::vector<std::string>{"<DefaultInstallPath>\\Data\\user.db"}));
    const ProgramValues values = UninstallProgramValues(c);
    EXPECT_EQ(values.programName, "Demo");
    EXPECT_EQ(values.installPath, "C:\\Apps\\Demo\\");
}

TEST(UninstallDataReader, EmptyOrForeignTextGivesNothing) {
    const UninstallDataFile empty = ReadUninstallData("");
    EXPECT_TRUE(empty.texts.empty());
    EXPECT_TRUE(empty.tasks.empty());
    EXPECT_EQ(empty.config.canDeleteInstallPath, 0);
    const UninstallDataFile foreign = ReadUninstallData("just some words\r\nno sections=here");
    EXPECT_TRUE(foreign.tasks.empty());
    EXPECT_EQ(foreign.config.appName, "");
}

TEST(UninstallDataReader, PlaceholdersCannotBlowATextUp) {
    // Sixty placeholders of a 4 KB name would make a text of 240 KB; ten thousand of
    // them in a real file, gigabytes.
    std::string placeholders;
    for (int i = 0; i < 60; ++i)
        placeholders += "$appname$";
    const std::string name(4000, 'n');
    const UninstallDataFile blown =
        ReadUninstallData("[LocalizationUninstall]\r\nl1=Uninstall\r\nl2=" + placeholders +
                          "\r\n[UninstallerConfig]\r\nAppName = " + name + "\r\n");
    EXPECT_TRUE(blown.damaged);
    EXPECT_EQ(UninstallText(blown, 1), "Uninstall");
    EXPECT_EQ(UninstallText(blown, 2), "");

    // A long text that stays within the bound is filled in.
    const UninstallDataFile fine = ReadUninstallData(
        "[LocalizationUninstall]\r\nl1=$APPNAME$ $APPNAME$\r\n[UninstallerConfig]\r\nAppName = " +
        name + "\r\n");
    EXPECT_FALSE(fine.damaged);
    EXPECT_EQ(UninstallText(fine, 1), name + " " + name);
}

} // namespace
} // namespace installer
