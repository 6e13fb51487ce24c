#include "installer/setup/uninstaller_files.h"

#include "installer/common/path_variables.h"
#include "installer/setup/tests/archive_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace installer {
namespace {

namespace fs = std::filesystem;
using test_support::InstallerPath;
using test_support::ReadFileBytes;
using test_support::ScratchFolder;
using test_support::WriteFileBytes;

TEST(UninstallerFiles, FirstNumberWhoseTwoNamesAreFree) {
    const ScratchFolder scratch;
    const std::string folder = InstallerPath(scratch.path()) + "\\";
    EXPECT_EQ(ChooseUninstallerNames(folder).uninstallerFile, folder + "Uninst0.exe");
    WriteFileBytes(scratch / "Uninst0.exe", "another product's");
    fs::create_directory(scratch / "Uninst1.dat");
    WriteFileBytes(scratch / "Uninst2.dat", "data of an earlier installation");
    const UninstallerNames names = ChooseUninstallerNames(folder);
    EXPECT_EQ(names.uninstallerFile, folder + "Uninst3.exe");
    EXPECT_EQ(names.dataFile, folder + "Uninst3.dat");
}

TEST(UninstallerFiles, IconRule) {
    ScriptSettings settings;
    settings.customUninstallerIconPath = "<DefaultInstallPath>\\icons.dll";
    settings.customUninstallerIconIndex = 4;
    PathProgramValues().installPath = "C:\\Apps\\Demo\\";
    struct Case {
        bool classic, custom;
        const char* file;
        int index;
    };
    const Case cases[] = {
        {true, false, "C:\\Apps\\Demo\\Uninst0.exe", 0},
        {false, true, "C:\\Apps\\Demo\\icons.dll", 4},
        {true, true, "", 0},
        {false, false, "", 0},
    };
    for (const auto& c : cases) {
        settings.useClassicUninstallerIcon = c.classic;
        settings.useCustomUninstallerIcon = c.custom;
        const UninstallerIcon icon = ChooseUninstallerIcon(settings, "C:\\Apps\\Demo\\Uninst0.exe");
        EXPECT_EQ(icon.file, c.file) << c.classic << c.custom;
        EXPECT_EQ(icon.index, c.index) << c.classic << c.custom;
    }
    settings.programName = "Demo";
    settings.programWebsite = "http://example.test/";
    const UninstallEntryValues entry = UninstallEntryFor(settings, "C:\\Apps\\Demo\\Uninst0.exe");
    EXPECT_EQ(entry.iconFile, "");
    EXPECT_EQ(entry.website, "http://example.test/");
    EXPECT_EQ(entry.uninstallerFile, "C:\\Apps\\Demo\\Uninst0.exe");
    // Without the deployment keys the Part's values; with them, version and publisher.
    settings.programVersion = "1.0";
    settings.companyName = "Example";
    EXPECT_EQ(UninstallEntryFor(settings, "x").displayVersion, "");
    EXPECT_EQ(UninstallEntryFor(settings, "x").company, "Example");
    settings.appVersion = "1.0.3";
    settings.appPublisher = "Example Ltd.";
    EXPECT_EQ(UninstallEntryFor(settings, "x").displayVersion, "1.0.3");
    EXPECT_EQ(UninstallEntryFor(settings, "x").version, "1.0") << "the key's name keeps it";
    EXPECT_EQ(UninstallEntryFor(settings, "x").company, "Example Ltd.");
    EXPECT_EQ(EntryPublisher(settings), "Example Ltd.");
    PathProgramValues() = {};
}

TEST(UninstallerFiles, BothFilesWrittenWholeOrAFailure) {
    const ScratchFolder scratch;
    const std::string folder = InstallerPath(scratch.path()) + "\\";
    const std::string image = std::string("MZ\0\x90", 4) + std::string(70000, '\xCC');
    WriteFileBytes(scratch / "Uninst0.dat",
                   "an older, longer data file that must not leave a tail");
    const UninstallerNames names{folder + "Uninst0.exe", folder + "Uninst0.dat"};
    EXPECT_EQ(WriteUninstallerFiles(names, image, "[Tasks]\r\n"), UninstallerWriteResult::Written);
    EXPECT_EQ(ReadFileBytes(scratch / "Uninst0.exe"), image);
    EXPECT_EQ(ReadFileBytes(scratch / "Uninst0.dat"), "[Tasks]\r\n");

    fs::create_directory(scratch / "Uninst1.dat"); // a folder in the data file's place
    const UninstallerNames blocked{folder + "Uninst1.exe", folder + "Uninst1.dat"};
    EXPECT_EQ(WriteUninstallerFiles(blocked, image, "x"), UninstallerWriteResult::Failed);
    EXPECT_TRUE(fs::is_directory(scratch / "Uninst1.dat"));
}

} // namespace
} // namespace installer
