#include "tools/mksetup/bitmap_maker.h"
#include "tools/mksetup/inspect.h"
#include "tools/mksetup/project.h"
#include "tools/mksetup/script_conversion.h"
#include "tools/mksetup/setup_writer.h"
#include "tools/mksetup/task_lines.h"
#include "tools/mksetup/text_conversion.h"

#include "installer/setup/archive.h"
#include "installer/setup/installer_data.h"
#include "installer/setup/tests/archive_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace mksetup {
namespace {

namespace fs = std::filesystem;
using installer::test_support::ReadFileBytes;
using installer::test_support::ScratchFolder;
using installer::test_support::WriteFileBytes;
using ::testing::HasSubstr;

TEST(TaskLines, WrittenFormBecomesTheByteForm) {
    struct Case {
        std::string written;
        TaskList list;
        std::string expected;
        std::size_t problems;
    } cases[] = {
        {"{CREATEFOLDER} | <defaultinstallpath>\\data || 1,1,1,1,1,1", TaskList::Installer,
         "{CREATEFOLDER}\x01<defaultinstallpath>\\data\x02"
         "1,1,1,1,1,1",
         0},
        {"{ADDREGVALUE} | 1 | Software\\X | Name | | 0 || 1, 0,1,1,1,1", TaskList::Installer,
         "{ADDREGVALUE}\x01"
         "1\x01Software\\X\x01Name\x01\x01"
         "0\x02"
         "1,0,1,1,1,1",
         0},
        {"{CREATEFOLDER}\x01"
         "c:\\x\x02"
         "1,1,1,1,1,1",
         TaskList::Installer,
         "{CREATEFOLDER}\x01"
         "c:\\x\x02"
         "1,1,1,1,1,1",
         0},
        {"{CREATEFOLDER} | c:\\x", TaskList::Installer,
         "{CREATEFOLDER}\x01"
         "c:\\x\x02",
         1}, // no flags
        {"{CREATEFOLDER} | c:\\x || 1,1,1", TaskList::Installer,
         "{CREATEFOLDER}\x01"
         "c:\\x\x02"
         "1,1,1",
         1},
        {"{CREATEFOLDER} | c:\\x || 1,1,a,1,1,1", TaskList::Installer,
         "{CREATEFOLDER}\x01"
         "c:\\x\x02"
         "1,1,a,1,1,1",
         1},
        {"{createfolder} | c:\\x || 1,1,1,1,1,1", TaskList::Installer,
         "{createfolder}\x01"
         "c:\\x\x02"
         "1,1,1,1,1,1",
         1},
        {"{ADDINIVALUE} | a.ini | | key || 1,1,1,1,1,1", TaskList::Installer,
         "{ADDINIVALUE}\x01"
         "a.ini\x01\x01key\x02"
         "1,1,1,1,1,1",
         1},
        {"{CREATESHORTCUT} || 1,1,1,1,1,1", TaskList::Installer,
         "{CREATESHORTCUT}\x02"
         "1,1,1,1,1,1",
         2},
        {"{VISITWEBSITE} | http://x/ || 1,1,1,1,1,1", TaskList::Uninstaller,
         "{VISITWEBSITE}\x01http://x/\x02"
         "1,1,1,1,1,1",
         0},
        {"{VISITWEBSITE} | http://x/ || 1,1,1,1,1,1", TaskList::Installer,
         "{VISITWEBSITE}\x01http://x/\x02"
         "1,1,1,1,1,1",
         1},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        EXPECT_EQ(ConvertTaskLine(c.written, c.list, problems), c.expected) << c.written;
        EXPECT_EQ(problems.size(), c.problems)
            << c.written << ": " << ::testing::PrintToString(problems);
    }
    EXPECT_EQ(ReadableTaskLine("{ADDREGVALUE}\x01"
                               "1\x01Software\\X\x01Name\x01\x01"
                               "0\x02"
                               "1,0,1,1,1,1"),
              "{ADDREGVALUE} | 1 | Software\\X | Name |   | 0 || 1,0,1,1,1,1");
    std::vector<std::string> problems;
    const std::string roundTrip = ReadableTaskLine("{ADDREGVALUE}\x01"
                                                   "1\x01K\x01N\x01\x01"
                                                   "0\x02"
                                                   "1,1,1,1,1,1");
    EXPECT_EQ(ConvertTaskLine(roundTrip, TaskList::Installer, problems), "{ADDREGVALUE}\x01"
                                                                         "1\x01K\x01N\x01\x01"
                                                                         "0\x02"
                                                                         "1,1,1,1,1,1");
    EXPECT_EQ(ConvertCloseProgramLine("My Editor - file | 1", problems), "My Editor - file\x01"
                                                                         "1");
    EXPECT_TRUE(problems.empty());
    ConvertCloseProgramLine("no mode", problems);
    EXPECT_EQ(problems.size(), 1u);
}

TEST(TextConversion, LineEndsAndCodePage) {
    EXPECT_EQ(ToCrLf("a\nb\r\nc\rd\n\n"), "a\r\nb\r\nc\r\nd\r\n\r\n");
    struct Case {
        std::string input;
        bool converts;
        std::string expected;
    } cases[] = {
        {"plain ASCII", true, "plain ASCII"},
        {"\xEF\xBB\xBFwith BOM", true, "with BOM"},
        {"f\xC3\xBCr \xE2\x82\xAC 5", true, "f\xFCr \x80 5"},   // UTF-8 "für € 5"
        {"f\xFCr already 8-bit", true, "f\xFCr already 8-bit"}, // not UTF-8: kept
        {"\xE4\xB8\xAD", false, ""},                            // a CJK character has no 1252 form
    };
    for (const Case& c : cases) {
        std::string result, problem;
        EXPECT_EQ(ToWindows1252(c.input, result, &problem), c.converts) << c.input;
        if (c.converts) {
            EXPECT_EQ(result, c.expected) << c.input;
        }
    }
    EXPECT_EQ(Windows1252ToUtf8("f\xFCr \x80"), "f\xC3\xBCr \xE2\x82\xAC");
}

TEST(ScriptConversion, ReportsUnknownNamesAndBadTasks) {
    const std::string script = ToCrLf("[GeneralInformation]\nProgramName=Demo\nProgramNmae=Typo\n["
                                      "generalinformation]\nprogramversion=1\n"
                                      "[Extras]\nAnything=1\n[InstallerTasks]\nA={CREATEFOLDER} | "
                                      "x || 1,1,1,1,1,1\nB={CREATEFOLDER} | x\n"
                                      "; comment\n[CloseExistingPrograms]\n1=Title | 0\n"
                                      "[GENERALINFORMATION]\nAppVersion=2.1\n");
    Findings findings;
    const std::string converted = ConvertScript(script, "Script.kvs", findings);
    EXPECT_THAT(findings.warnings,
                ::testing::ElementsAre(HasSubstr("Script.kvs:3: unknown key \"ProgramNmae\""),
                                       HasSubstr("Script.kvs:7: unknown section [Extras]")));
    EXPECT_THAT(findings.errors,
                ::testing::ElementsAre(HasSubstr("Script.kvs:10: no system flags")));
    EXPECT_THAT(converted, HasSubstr("A={CREATEFOLDER}\x01x\x02"
                                     "1,1,1,1,1,1\r\n"));
    EXPECT_THAT(converted, HasSubstr("1=Title\x01"
                                     "0\r\n"));
    EXPECT_THAT(ReadableScript(converted), HasSubstr("A = {CREATEFOLDER} | x || 1,1,1,1,1,1\r\n"));
}

TEST(ScriptConversion, AppVersionAndAppPublisherAreKnownAndAMissingVersionWarned) {
    Findings findings;
    ConvertScript(ToCrLf("[GeneralInformation]\nProgramName=Demo\nAppVersion = 2.0.1 \n"
                         "AppPublisher=Example Software\n"),
                  "Script.kvs", findings);
    EXPECT_THAT(findings.warnings, ::testing::IsEmpty());
    EXPECT_EQ(TrimmedScriptValue(ToCrLf("[GeneralInformation]\nappversion = 2.0.1 \n"
                                        "AppVersion=3\n"),
                                 "generalinformation", "APPVERSION"),
              "2.0.1");
    for (const char* script :
         {"[GeneralInformation]\nProgramName=Demo\n", "[GeneralInformation]\nAppVersion=\n",
          "[ProductInfo]\nAppVersion=1\n"}) {
        Findings without;
        ConvertScript(ToCrLf(script), "Script.kvs", without);
        EXPECT_THAT(without.warnings, ::testing::Contains(HasSubstr(
                                          "Script.kvs: no AppVersion in [GeneralInformation]")))
            << script;
    }
}

// A minimal project that builds: script, one language, two files.
class ProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(project() / "Languages");
        fs::create_directories(project() / "Files" / "sub");
        WriteFileBytes(project() / "Script.kvs",
                       "[GeneralInformation]\nProgramName=Test\nAppVersion=1\n[InstallerTasks]\n"
                       "T={CREATEFOLDER} | <defaultinstallpath>\\x || 1,1,1,1,1,1\n"
                       "[SkipOverwrite]\n1=<defaultinstallpath>\\sub\\b.txt\n");
        std::string language = "[Information]\nName=English\n[LanguageDataInstaller]\n";
        const auto addTexts = [&](int count) {
            for (int i = 1; i <= count; ++i)
                language.append("l").append(std::to_string(i)).append("=Text\n");
        };
        addTexts(95);
        language += "[LanguageDataUninstaller]\n";
        addTexts(11);
        WriteFileBytes(project() / "Languages" / "English.lng", language);
        WriteFileBytes(project() / "Files" / "a.txt", std::string(100000, 'a'));
        WriteFileBytes(project() / "Files" / "sub" / "b.txt", "bee");
        WriteFileBytes(project() / "Wizard.bmp", GradientBitmap(155, 310, 0x102030, 0x405060));
        WriteFileBytes(stub(), "MZ test stub");
    }
    void TearDown() override { installer::ArchiveClose(); }

    Project Read(Findings& findings) {
        return ReadProject(project(), {ParseDosDateTime("2024-05-06 07:08:10")}, findings);
    }
    bool Build(const fs::path& output, std::string* error = nullptr) {
        Findings findings;
        const Project read = Read(findings);
        EXPECT_THAT(findings.errors, ::testing::IsEmpty());
        return WriteSetup(read, {stub(), output, 42, {}}, error);
    }
    fs::path project() const { return scratch / "project"; }
    fs::path stub() const { return scratch / "stub.exe"; }

    ScratchFolder scratch;
};

TEST_F(ProjectTest, BuildsAnInstallerTheRuntimeLoads) {
    const fs::path setup = scratch / "setup.exe";
    ASSERT_TRUE(Build(setup));
    const std::string bytes = ReadFileBytes(setup);
    EXPECT_EQ(bytes.substr(0, 12), "MZ test stub");
    EXPECT_EQ(bytes.compare(12, 4, "PK\x03\x04"), 0)
        << "the first local header follows the stub directly";

    // End record: the directory offset counts from the start of the executable.
    const std::size_t end = bytes.rfind("PK\x05\x06");
    ASSERT_NE(end, std::string::npos);
    const auto little32 = [&](std::size_t at) {
        return std::uint32_t(std::uint8_t(bytes[at])) |
               std::uint32_t(std::uint8_t(bytes[at + 1])) << 8 |
               std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 |
               std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
    };
    EXPECT_EQ(little32(end + 16) + little32(end + 12), end);
    EXPECT_EQ(bytes.find("PK\x06\x06"), std::string::npos) << "no Zip64 record";

    ASSERT_EQ(installer::LoadInstallerData(setup.string(), [] { return std::int64_t(1) << 40; }),
              installer::InstallerDataResult::Loaded);
    const auto& data = installer::LoadedInstallerData();
    EXPECT_EQ(data.dataFolderName, "_$_INSTALLER_Data_0000042_$_");
    EXPECT_EQ(data.dataMemberCount, 3);
    EXPECT_THAT(data.scriptText, HasSubstr("T={CREATEFOLDER}\x01<defaultinstallpath>\\x\x02"
                                           "1,1,1,1,1,1\r\n"));
    ASSERT_TRUE(data.wizardPicture);
    ASSERT_EQ(data.languages.size(), 1u);
    EXPECT_EQ(data.languages[0].name, "English");

    ASSERT_EQ(installer::ArchiveOpen(setup.string()), 1);
    ASSERT_EQ(installer::ArchiveFirst(), 1);
    std::vector<std::string> names;
    do {
        installer::ArchiveMemberInformation info;
        ASSERT_EQ(installer::ArchiveMemberInfo(info), 1);
        names.push_back(info.name);
        if (info.name.find("_$_") == 0) continue;
        EXPECT_EQ(info.compressionMethod, 8u);
        EXPECT_EQ(info.dosDateTime, *ParseDosDateTime("2024-05-06 07:08:10"));
        EXPECT_EQ(installer::ArchiveExtractMember(
                      installer::test_support::InstallerPath(scratch / "out"), 1),
                  1);
    } while (installer::ArchiveNext() == 0);
    EXPECT_THAT(names,
                ::testing::ElementsAre("_$_INSTALLER_Data_0000042_$_\\Config\\Script.kvs",
                                       "_$_INSTALLER_Data_0000042_$_\\Config\\Wizard.bmp",
                                       "_$_INSTALLER_Data_0000042_$_\\Languages\\English.lng",
                                       "a.txt", "sub\\b.txt"));
    EXPECT_EQ(ReadFileBytes(scratch / "out/sub/b.txt"), "bee");
    installer::ArchiveClose();

    std::ostringstream report;
    EXPECT_EQ(InspectSetup(setup.string(), report), 0) << report.str();
    EXPECT_THAT(report.str(),
                HasSubstr("T = {CREATEFOLDER} | <defaultinstallpath>\\x || 1,1,1,1,1,1"));
    EXPECT_THAT(report.str(), HasSubstr("sub/b.txt  3 bytes"));
    EXPECT_THAT(report.str(), HasSubstr("5 members, 5 intact, 0 damaged"));
    EXPECT_THAT(report.str(), HasSubstr("AppVersion: 1; AppPublisher: (none)\n"));
}

TEST_F(ProjectTest, SameInputsGiveTheSameBytes) {
    ASSERT_TRUE(Build(scratch / "one.exe"));
    ASSERT_TRUE(Build(scratch / "two.exe"));
    EXPECT_EQ(ReadFileBytes(scratch / "one.exe"), ReadFileBytes(scratch / "two.exe"));
}

TEST_F(ProjectTest, InspectFindsADamagedMember) {
    const fs::path setup = scratch / "setup.exe";
    ASSERT_TRUE(Build(setup));
    std::string bytes = ReadFileBytes(setup);
    const std::size_t payload = bytes.find("a.txt");
    ASSERT_NE(payload, std::string::npos);
    bytes[payload + 40] = char(bytes[payload + 40] ^ 0x55); // inside a.txt's deflated data
    WriteFileBytes(setup, bytes);
    std::ostringstream report;
    EXPECT_EQ(InspectSetup(setup.string(), report), 1);
    EXPECT_THAT(report.str(), HasSubstr("DAMAGED: a.txt"));
}

TEST_F(ProjectTest, FailedBuildKeepsThePreviousInstaller) {
    const fs::path setup = scratch / "setup.exe";
    WriteFileBytes(setup, "previous installer");
    Findings findings;
    const Project read = Read(findings);
    fs::remove(project() / "Files" / "sub" / "b.txt"); // vanishes between reading and writing
    std::string error;
    EXPECT_FALSE(WriteSetup(read, {stub(), setup, 1, {}}, &error));
    EXPECT_THAT(error, HasSubstr("b.txt"));
    EXPECT_EQ(ReadFileBytes(setup), "previous installer");
    EXPECT_FALSE(fs::exists(scratch / "setup.exe.partial"));

    EXPECT_FALSE(WriteSetup(read, {scratch / "no-stub.exe", setup, 1, {}}, &error));
    EXPECT_EQ(ReadFileBytes(setup), "previous installer");
}

TEST_F(ProjectTest, LintFindsWhatWouldMisbehave) {
    WriteFileBytes(project() / "Languages" / "Short.lng",
                   "[Information]\nName=Short\n[LanguageDataInstaller]\nl1=x\n");
    WriteFileBytes(project() / "Languages" / "Nameless.lng", "[LanguageDataInstaller]\nl1=x\n");
    WriteFileBytes(project() / "Header.bmp", GradientBitmap(400, 60, 0, 0));
    WriteFileBytes(project() / "Background.bmp", "not a picture");
    WriteFileBytes(project() / "Script.kvs",
                   "[GeneralInformation]\nProgramName=Test\nAppVersion=1\n[SkipOverwrite]\n1=<"
                   "defaultinstallpath>"
                   "\\missing.txt\n"
                   "2=<defaultinstallpath>\\SUB\\B.TXT\n[SkipUninstallFiles]\n1=\n");
    Findings findings;
    Read(findings);
    EXPECT_THAT(findings.errors, ::testing::UnorderedElementsAre(
                                     HasSubstr("Header.bmp: is 400 x 60 pixels"),
                                     HasSubstr("Background.bmp: not a Windows bitmap"),
                                     HasSubstr("Nameless.lng: [Information] Name is missing")));
    EXPECT_THAT(
        findings.warnings,
        ::testing::UnorderedElementsAre(
            HasSubstr("Nameless.lng: [LanguageDataInstaller] has 1 texts of 95"),
            HasSubstr("Nameless.lng: [LanguageDataUninstaller] has 0 texts of 11"),
            HasSubstr("Short.lng: [LanguageDataInstaller] has 1 texts of 95"),
            HasSubstr("Short.lng: [LanguageDataUninstaller] has 0 texts of 11"),
            HasSubstr(
                "[SkipOverwrite] 1: \"<defaultinstallpath>\\missing.txt\" names no installed file"),
            HasSubstr("[SkipUninstallFiles] 1: empty path")));
}

TEST_F(ProjectTest, LintNamesEveryFileTheScriptAsksForAndTheProjectLacks) {
    fs::remove(project() / "Wizard.bmp");
    const std::string keys = "[LookAndFeel]\nBKUseBK=1\nBKUsePicture=1\nShowLicense=1\n"
                             "ShowInformation=1\n";
    WriteFileBytes(project() / "Script.kvs", "[GeneralInformation]\nProgramName=Test\n" + keys);
    Findings findings;
    Read(findings);
    EXPECT_THAT(
        findings.errors,
        ::testing::UnorderedElementsAre(
            HasSubstr("[LookAndFeel] BKUsePicture=1: " + (project() / "Background.bmp").string() +
                      " is missing"),
            HasSubstr("[LookAndFeel] ShowLicense=1: " + (project() / "License.txt").string() +
                      " is missing"),
            HasSubstr("[LookAndFeel] ShowInformation=1: " +
                      (project() / "Information.txt").string() + " is missing")));
    EXPECT_THAT(findings.warnings, ::testing::IsSupersetOf({HasSubstr("Wizard.bmp: missing"),
                                                            HasSubstr("Header.bmp: missing")}));

    // A gradient background, a hidden background or the files present ask for nothing more.
    for (const std::string& script :
         {std::string("[LookAndFeel]\nBKUseBK=1\nBKUsePicture=1\nBKUseGradient=1\n"),
          std::string("[LookAndFeel]\nBKUseBK=0\nBKUsePicture=1\nShowLicense=0\n")}) {
        WriteFileBytes(project() / "Script.kvs", "[GeneralInformation]\nProgramName=T\n" + script);
        Findings quiet;
        Read(quiet);
        EXPECT_THAT(quiet.errors, ::testing::IsEmpty()) << script;
    }
    WriteFileBytes(project() / "Script.kvs", "[GeneralInformation]\nProgramName=Test\n" + keys);
    WriteFileBytes(project() / "Background.bmp", GradientBitmap(8, 8, 0, 0));
    WriteFileBytes(project() / "License.txt", "licence");
    WriteFileBytes(project() / "Information.txt", "information");
    Findings complete;
    Read(complete);
    EXPECT_THAT(complete.errors, ::testing::IsEmpty());
}

TEST_F(ProjectTest, LfOnlyAndUtf8TextsAreStoredAsTheRuntimeReadsThem) {
    WriteFileBytes(project() / "License.txt", "Lizenz f\xC3\xBCr alle\nZeile zwei\n");
    Findings findings;
    const Project read = Read(findings);
    const auto licence = std::find_if(read.data.begin(), read.data.end(), [](const DataMember& m) {
        return m.name == "Config/License.bin";
    });
    ASSERT_NE(licence, read.data.end());
    EXPECT_EQ(licence->bytes, "Lizenz f\xFCr alle\r\nZeile zwei\r\n");
}

TEST_F(ProjectTest, NamesWindowsCannotCreateAreRefusedNamingTheFile) {
    WriteFileBytes(project() / "Files" / fs::path(u8"\u65E5\u672C.txt"), "no Windows-1252 form");
    std::size_t expectedErrors = 1;
#ifndef _WIN32
    // Names a Linux project folder can hold and Windows cannot create.
    const char* const bad[] = {
        "lpt1.txt",  "CON",       "Aux.tar.gz",     "What?.txt", "a<b>.txt",
        "pipe|.txt", "star*.txt", "quote\".txt",    "colon:x",   "trailing.",
        "space ",    "tab\there", "nul/inside.txt", "com3 .log", "ends-with-dot./f.txt"};
    for (const char* name : bad) {
        fs::create_directories((project() / "Files" / name).parent_path());
        WriteFileBytes(project() / "Files" / name, "x");
    }
    WriteFileBytes(project() / "Languages" / "PRN.lng",
                   "[Information]\nName=Printer\n[LanguageDataInstaller]\nl1=x\n");
    expectedErrors += std::size(bad) + 1;
#endif
    Findings findings;
    Read(findings);
    EXPECT_THAT(findings.errors, ::testing::Contains(HasSubstr("has no Windows-1252 form")));
#ifndef _WIN32
    for (const char* name : bad) {
        const std::string file = fs::path(name).begin()->string();
        EXPECT_THAT(findings.errors, ::testing::Contains(HasSubstr(file))) << name;
    }
    EXPECT_THAT(findings.errors, ::testing::Contains(HasSubstr("PRN.lng")));
    EXPECT_THAT(findings.errors, ::testing::Contains(HasSubstr("is a device name")));
    EXPECT_THAT(findings.errors, ::testing::Contains(HasSubstr("ends in a dot or a space")));
#endif
    EXPECT_EQ(findings.errors.size(), expectedErrors);
}

// The runtime creates files with the 8-bit file API, so an accented name must reach
// the archive in Windows-1252 like every text, and come out under Windows as written.
TEST_F(ProjectTest, AccentedFileNameGoesFromProjectToInstalledFile) {
    const fs::path accented = fs::path(u8"Caf\u00e9 cr\u00e8me.txt");
    WriteFileBytes(project() / "Files" / "sub" / accented, "caf\xE9");
    WriteFileBytes(project() / "Script.kvs",
                   "[GeneralInformation]\nProgramName=Test\nAppVersion=1\n[SkipOverwrite]\n"
                   "1=<defaultinstallpath>\\sub\\Caf\xC3\xA9 cr\xC3\xA8me.txt\n");
    Findings findings;
    const Project read = Read(findings);
    EXPECT_THAT(findings.errors, ::testing::IsEmpty());
    EXPECT_THAT(findings.warnings, ::testing::Not(::testing::Contains(HasSubstr("SkipOverwrite"))))
        << "the skip entry names the file";
    const fs::path setup = scratch / "setup.exe";
    ASSERT_TRUE(WriteSetup(read, {stub(), setup, 7, {}}, nullptr));

    ASSERT_EQ(installer::ArchiveOpen(setup.string()), 1);
    ASSERT_EQ(installer::ArchiveFirst(), 1);
    bool found = false;
    do {
        installer::ArchiveMemberInformation info;
        ASSERT_EQ(installer::ArchiveMemberInfo(info), 1);
        if (info.name != "sub\\Caf\xE9 cr\xE8me.txt") continue;
        found = true;
        EXPECT_EQ(installer::ArchiveExtractMember(
                      installer::test_support::InstallerPath(scratch / "out"), 1),
                  installer::ArchiveOk);
    } while (installer::ArchiveNext() == 0);
    installer::ArchiveClose();
    ASSERT_TRUE(found) << "the member name is stored in Windows-1252";
#ifdef _WIN32
    // Under Windows the 8-bit name is read in the system's code page.
    EXPECT_EQ(ReadFileBytes(scratch / "out" / "sub" / accented), "caf\xE9");
#endif

    std::ostringstream report;
    EXPECT_EQ(InspectSetup(setup.string(), report), 0) << report.str();
    EXPECT_THAT(report.str(), HasSubstr("sub/Caf\xC3\xA9 cr\xC3\xA8me.txt  4 bytes"));
}

TEST_F(ProjectTest, InspectReadsMemberNamesOfAnyLength) {
    // The runtime stops at the first payload member; inspect walks them all.
    const std::string longName = std::string(1500, 'n') + ".txt";
    const std::string folder = "_$_INSTALLER_Data_0000001_$_/";
    installer::test_support::WriteInstallerFixture(
        scratch / "setup.exe", "MZ",
        {{folder + "Config/Script.kvs", "[GeneralInformation]\r\nProgramName=T\r\n"},
         {folder + "Languages/E.lng", "[Information]\r\nName=E\r\n"},
         {"a.txt", "a"},
         {longName, "long"}});
    std::ostringstream report;
    InspectSetup((scratch / "setup.exe").string(), report);
    EXPECT_THAT(report.str(), HasSubstr(longName + "  4 bytes"));
    EXPECT_THAT(report.str(), HasSubstr("4 members, 4 intact, 0 damaged"));
}

TEST_F(ProjectTest, InspectPrintsControlCharactersVisibly) {
    const std::string folder = "_$_INSTALLER_Data_0000001_$_/";
    installer::test_support::WriteInstallerFixture(
        scratch / "setup.exe", "MZ",
        {{folder + "Config/Script.kvs", "[GeneralInformation]\r\nProgramName=T\x1B[2K\r\n"
                                        "AppVersion=1\x1B[2K\r\nAppPublisher=P\x07\r\n"},
         {folder + "Languages/E.lng", "[Information]\r\nName=E\x1B[31m\r\n"},
         {"a.txt", "a"},
         {"hidden\x1B[1A\x1B[2K.txt", "b"}});
    std::ostringstream report;
    InspectSetup((scratch / "setup.exe").string(), report);
    const std::string shown = report.str();
    for (const char c : shown)
        EXPECT_TRUE((static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) || c == '\n')
            << "control character " << int(c) << " in\n"
            << shown;
    for (const char* escaped : {"hidden\\x1B[1A\\x1B[2K.txt  1 bytes", "\"E\\x1B[31m\"",
                                "T\\x1B[2K", "AppVersion: 1\\x1B[2K; AppPublisher: P\\x07"})
        EXPECT_THAT(shown, HasSubstr(escaped));
}

TEST(DosDateTime, ParsesAndRefuses) {
    EXPECT_EQ(ParseDosDateTime("1980-01-01 00:00:00"), std::optional<std::uint32_t>(0x00210000u));
    for (const char* bad :
         {"1979-12-31 23:59:59", "2024-13-01 00:00:00", "2024-01-01", "2024-01-01 10:00:00x", ""})
        EXPECT_FALSE(ParseDosDateTime(bad)) << bad;
}

} // namespace
} // namespace mksetup
