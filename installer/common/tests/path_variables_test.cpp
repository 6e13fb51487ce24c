#include "installer/common/path_variables.h"

#include "installer/common/tests/fake_path_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace installer {
namespace {

using test_support::FakePathSystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

ProgramValues Demo() {
    ProgramValues values;
    values.programName = "Demo";
    values.programVersion = "1.2";
    values.companyName = "Acme";
    values.programWebsite = "http://example.org";
    return values;
}

TEST(PathVariables, ExamplesOnWindowsXP) {
    struct Case {
        const char* text;
        const char* expanded;
    };
    const Case cases[] = {
        {"   ", ""},
        {"", ""},
        {"  no variables here  ", "  no variables here  "},
        {"<ProgramFiles>\\<ProgramName>\\", "C:\\Program Files\\Demo\\"},
        {"<DEFAULTINSTALLPATH>\\a.exe", "<DEFAULTINSTALLPATH>\\a.exe"},
        {"<rootpartition>\\Data", "C:\\Data"},
        {"<windows>\\x.ini", "C:\\WINDOWS\\x.ini"},
        {"<system>\\x.dll", "C:\\WINDOWS\\system32\\x.dll"},
        {"<supportemail>", "<supportemail>"},
        {"<Desktop> and <DESKTOP>", "C:\\Documents and Settings\\ann\\Desktop and "
                                    "C:\\Documents and Settings\\ann\\Desktop"},
        {"<temp>\\t", "C:\\Documents and Settings\\ann\\Local Settings\\Temp\\t"},
        {"<quicklaunch>\\q.lnk",
         "C:\\Documents and Settings\\ann\\Application Data\\Microsoft\\Internet "
         "Explorer\\Quick Launch\\q.lnk"},
        {"<startprograms>|<start>|<documents>",
         "C:\\Documents and Settings\\ann\\Start Menu\\Programs|C:\\Documents and "
         "Settings\\ann\\Start Menu|C:\\Documents and Settings\\ann\\My Documents"},
        {"<programversion>/<companyname>/<programwebsite>", "1.2/Acme/http://example.org"},
        {"<unknown>", "<unknown>"},
    };
    for (const auto& c : cases) {
        auto system = FakePathSystem::WindowsXP();
        EXPECT_EQ(ExpandPathVariables(c.text, system, Demo()), c.expanded) << c.text;
    }
}

TEST(PathVariables, InstallFolderAndGroupLoseOneTrailingSeparator) {
    auto system = FakePathSystem::WindowsXP();
    ProgramValues values = Demo();
    values.installPath = "C:\\Apps\\Demo\\";
    values.startMenuPath = "C:\\Menu\\Demo\\\\";
    EXPECT_EQ(ExpandPathVariables("<DEFAULTINSTALLPATH>\\a.exe", system, values),
              "C:\\Apps\\Demo\\a.exe");
    EXPECT_EQ(ExpandPathVariables("<defaultstartmenugroup>", system, values), "C:\\Menu\\Demo\\");
    EXPECT_THAT(system.createdFolders, IsEmpty());
}

TEST(PathVariables, LaterVariablesSeeValuesInsertedEarlier) {
    auto system = FakePathSystem::WindowsXP();
    ProgramValues values = Demo();
    values.programName = "<temp>-$<programversion>";
    // <temp> comes before <programname>, so the name's own <temp> stays; the
    // version comes after the name and is replaced inside it.
    EXPECT_EQ(ExpandPathVariables("<programname>", system, values), "<temp>-$1.2");
    values.installPath = "<ProgramName>";
    EXPECT_EQ(ExpandPathVariables("<defaultinstallpath>", system, values), "<ProgramName>");
    values.companyName = "<programwebsite>";
    EXPECT_EQ(ExpandPathVariables("<companyname>", system, values), "http://example.org");
}

TEST(PathVariables, CreatesAMissingFolderOneLevelDeep) {
    auto system = FakePathSystem::WindowsXP();
    EXPECT_EQ(ExpandPathVariables("<userdata>\\x", system, Demo()),
              "C:\\Documents and Settings\\ann\\UserData\\x");
    EXPECT_THAT(system.createdFolders, ElementsAre("C:\\Documents and Settings\\ann\\UserData"));

    system.createdFolders.clear();
    ExpandPathVariables("<userdata>", system, Demo());            // now it exists
    ExpandPathVariables("<rootpartition>\\Data", system, Demo()); // "C:" counts as existing
    EXPECT_THAT(system.createdFolders, IsEmpty());
}

TEST(PathVariables, DevelopmentToolFolder) {
    const std::string xpKey = "Applications\\PureBasic.exe\\shell\\open\\command";
    const std::string nt6Key = "Software\\Classes\\PureBasic.exe\\shell\\open\\command";
    const std::string fallbackKey = "PureBasic.exe\\shell\\open\\command";
    struct Case {
        const char* name;
        int code;
        RegistryRoot root;
        std::string key;
        std::string command;
        const char* expanded;
    };
    const Case cases[] = {
        {"XP key", 60, RegistryRoot::ClassesRoot, xpKey, "\"D:\\PB\\PureBasic.exe\" \"%1\"",
         "D:\\PB"},
        {"NT 6 user key", 70, RegistryRoot::CurrentUser, nt6Key, "\"E:\\Tools/PB/pb.exe\"",
         "E:\\Tools/PB/"},
        {"98 machine key", 30, RegistryRoot::LocalMachine, nt6Key, "\"F:\\PB\\x.exe\"", "F:\\PB"},
        {"fallback key", 60, RegistryRoot::ClassesRoot, fallbackKey, "\"G:\\PB\\x.exe\"", "G:\\PB"},
        {"no quotes", 60, RegistryRoot::ClassesRoot, xpKey, "D:\\PB\\x.exe",
         "C:\\Program Files\\PureBasic"},
        {"not registered", 60, RegistryRoot::Users, "x", "", "C:\\Program Files\\PureBasic"},
        {"NT 6 ignores the XP key", 70, RegistryRoot::ClassesRoot, xpKey, "\"D:\\PB\\x.exe\"",
         "C:\\Program Files\\PureBasic"},
    };
    for (const auto& c : cases) {
        auto system = FakePathSystem::WindowsXP();
        system.versionCode = c.code;
        system.environment["windir"] = "C:\\WINDOWS";
        system.registry[{c.root, c.key}][""] = c.command;
        EXPECT_EQ(ExpandPathVariables("<purebasic>", system, Demo()), c.expanded) << c.name;
    }
}

TEST(PathVariables, FolderRulesPerRelease) {
    struct Case {
        int code;
        const char* text;
        const char* expanded;
    };
    const Case cases[] = {
        {20, "<system>", "C:\\WINDOWS\\system32"},
        {30, "<system>", "C:\\WINDOWS\\system"},
        {40, "<system>", "C:\\WINDOWS\\system"},
        {50, "<system>", "C:\\WINDOWS\\system32"},
        {70, "<system>", "C:\\WINDOWS\\system32"},
        {20, "<userdata>", "C:\\WINDOWS\\UserData"},
        {30, "<userdata>", "C:\\WINDOWS\\Application Data\\Microsoft\\Internet Explorer\\UserData"},
        {75, "<userdata>", "C:\\Documents and Settings\\ann\\UserData"},
        {20, "<programfiles>", "D:\\Programs"},
        {40, "<programfiles>", "D:\\Programs"},
        {50, "<programfiles>", "C:\\Program Files"},
        {50, "<rootpartition>", "W:"},
        {60, "<rootpartition>", "C:"},
        {65, "<rootpartition>", "C:"},
        {10, "<windows>\\x.ini", "<windows>\\x.ini"},
        {5, "<programfiles>", "<programfiles>"},
        {0, "<temp>", "<temp>"},
        // Releases later than all listed ones take the NT 6 workstation branch.
        {100, "<windows>\\x.ini", "C:\\WINDOWS\\x.ini"},
        {100, "<system>", "C:\\WINDOWS\\system32"},
    };
    for (const auto& c : cases) {
        auto system = FakePathSystem::WindowsXP();
        system.versionCode = c.code;
        system.specialFolders[SpecialFolder::Windows] = "W:\\WINNT";
        system.registry[{RegistryRoot::LocalMachine,
                         "Software\\Microsoft\\Windows\\CurrentVersion\\"}]["ProgramFilesDir"] =
            "D:\\Programs";
        EXPECT_EQ(ExpandPathVariables(c.text, system, Demo()), c.expanded)
            << c.code << ' ' << c.text;
    }
}

TEST(PathVariables, MissingSystemAnswersLeaveVariablesInPlace) {
    FakePathSystem system; // XP without folders, environment or registry
    system.versionCode = 60;
    const char* texts[] = {"<programfiles>", "<windows>", "<system>",        "<userdata>",
                           "<quicklaunch>",  "<desktop>", "<rootpartition>", "<temp>"};
    for (const char* text : texts)
        EXPECT_EQ(ExpandPathVariables(text, system, Demo()), text);
    EXPECT_THAT(system.createdFolders, IsEmpty());
}

TEST(PathVariables, SpecialFoldersAreTrimmedAndGetOneSeparator) {
    auto system = FakePathSystem::WindowsXP();
    system.specialFolders[SpecialFolder::Personal] = " D:\\Docs ";
    system.specialFolders[SpecialFolder::Programs] = "D:\\Menu\\";
    EXPECT_EQ(ExpandPathVariables("[<documents>]", system, Demo()), "[D:\\Docs ]");
    EXPECT_EQ(ExpandPathVariables("<startprograms>\\x", system, Demo()), "D:\\Menu\\x");
}

TEST(PathVariables, UsesTheInstalledSystemAndProgramValues) {
    auto system = FakePathSystem::WindowsXP();
    UsePathSystem(&system);
    PathProgramValues() = Demo();
    EXPECT_EQ(ExpandPathVariables("<windows>\\<programname>"), "C:\\WINDOWS\\Demo");
    UsePathSystem(nullptr);
    EXPECT_EQ(ExpandPathVariables("<windows>\\<programname>"), "<windows>\\Demo");
    PathProgramValues() = {};
}

// Each program value holds a dozen copies of the next variable: without a bound the
// five values multiply one title into megabytes.
ProgramValues ChainedValues(int copies) {
    const auto repeat = [&](const char* variable) {
        std::string text;
        for (int i = 0; i < copies; ++i)
            text += variable;
        return text;
    };
    ProgramValues values;
    values.programName = repeat("<programversion>");
    values.programVersion = repeat("<companyname>");
    values.companyName = repeat("<programwebsite>");
    values.programWebsite = repeat("<supportemail>");
    values.supportEmail = "Acme Software";
    return values;
}

TEST(PathVariables, ChainedValuesAreBoundedNotMultipliedWithoutEnd) {
    auto system = FakePathSystem::WindowsXP();
    // Three copies: 3^4 x 13 bytes, well inside the bound, expand in full.
    const auto small = TryExpandPathVariables("<programname>", system, ChainedValues(3));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size(), 81u * 13u);
    // Twelve copies would give 20736 x 13 bytes: refused.
    EXPECT_FALSE(TryExpandPathVariables("<programname>", system, ChainedValues(12)));
    EXPECT_FALSE(TryExpandPathVariables("Title <programname>", system, ChainedValues(40)));
    // A text that does not grow may be long; the callers that cannot refuse keep the text.
    const std::string longText(kLongestExpandedText * 2, 'x');
    EXPECT_EQ(TryExpandPathVariables(longText, system, Demo()), longText);
    EXPECT_EQ(ExpandPathVariables("<programname>!", system, ChainedValues(12)), "<programname>!");
}

} // namespace
} // namespace installer
