#include "installer/setup/script.h"

#include "installer/common/ini.h"
#include "installer/common/path_variables.h"
#include "installer/common/tests/fake_path_system.h"
#include "installer/setup/script_keys.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace installer {
namespace {

using ::testing::ElementsAre;
using ::testing::FieldsAre;
using ::testing::IsEmpty;

class Script : public ::testing::Test {
protected:
    void SetUp() override {
        system_ = test_support::FakePathSystem::WindowsXP();
        UsePathSystem(&system_);
        PathProgramValues() = {};
        IniClear();
    }
    void TearDown() override {
        UsePathSystem(nullptr);
        PathProgramValues() = {};
        IniClear();
    }

    test_support::FakePathSystem system_;
};

TEST_F(Script, ReadsEveryKindOfKey) {
    ASSERT_EQ(ReadScript("[GeneralInformation]\r\n"
                         "ProgramName=Demo <programversion>\r\n"
                         "programversion = 1.0\r\n"
                         "CompanyName=Acme\r\n"
                         "InstallerWindowTitle=<ProgramName> on <windows>\r\n"
                         "ShowWebsiteLink=1\r\n"
                         "ShowCopyrightNotice=2\r\n"
                         "UninstallOlder=$1\r\n"
                         "AppVersion= 1.0.3 \r\n"
                         "AppPublisher=Acme Ltd.\r\n"
                         "[SystemRequirements]\r\n"
                         "WinXP=5\r\n"
                         "DotNETVersion=%111\r\n"
                         "[ProductInfo]\r\n"
                         "DefinedPath=<programfiles>\\<programname>\\\r\n"
                         "RegistryMainKey=2\r\n"
                         "[LookAndFeel]\r\n"
                         "HeaderTextColor=16777215\r\n"
                         "BKFirstColorR=12abc\r\n"
                         "[InstallerSettings]\r\n"
                         "LPProgramPath=<programfiles>\\Demo\\demo.exe\r\n"
                         "LPParameters=<windows>\r\n"
                         "[UninstallerSettings]\r\n"
                         "CustomUninstallerIconIndex=-3\r\n"
                         "CreateUninstaller=1\r\n"),
              1);
    const ScriptSettings& s = ScriptSettingsRecord();
    EXPECT_EQ(s.programName, "Demo <programversion>"); // plain keys are kept as written
    EXPECT_EQ(s.programVersion, "1.0");
    EXPECT_EQ(s.companyName, "Acme");
    EXPECT_EQ(s.appVersion, "1.0.3");
    EXPECT_EQ(s.appPublisher, "Acme Ltd.");
    EXPECT_EQ(s.programWebsite, "");
    EXPECT_EQ(s.installerWindowTitle, "Demo 1.0 on C:\\WINDOWS");
    EXPECT_TRUE(s.showWebsiteLink);
    EXPECT_FALSE(s.showCopyrightNotice); // flags are on only at 1
    EXPECT_TRUE(s.uninstallOlder);
    EXPECT_EQ(s.winXP, 5);
    EXPECT_EQ(s.winVista, 0);
    EXPECT_EQ(s.dotNETVersion, 7);
    EXPECT_EQ(s.definedPath, "C:\\Program Files\\Demo 1.0\\");
    EXPECT_EQ(s.registryMainKey, 2);
    EXPECT_EQ(s.headerTextColor, 16777215);
    EXPECT_EQ(s.bkFirstColorR, 12);
    EXPECT_EQ(s.lpProgramPath, "C:\\Program Files\\Demo\\demo.exe");
    EXPECT_EQ(s.lpParameters, "C:\\WINDOWS");
    EXPECT_EQ(s.customUninstallerIconIndex, -3);
    EXPECT_TRUE(s.createUninstaller);
    EXPECT_EQ(PathProgramValues().programName, "Demo <programversion>");
    EXPECT_TRUE(IniEntries().empty());
}

// Every key of the table is read from its own section under its own name, with
// its kind's rule; absent keys keep the defaults.
TEST_F(Script, EveryKeyOfTheTable) {
    std::string script;
    std::string section;
    for (const auto& key : ScriptKeys()) {
        if (key.section != section) {
            section = key.section;
            script += "[" + section + "]\r\n";
        }
        script += std::string(key.key) + "=" +
                  (key.kind == ScriptKey::Kind::Flag || key.kind == ScriptKey::Kind::Number
                       ? "1"
                       : "<windows>") +
                  "\r\n";
    }
    ASSERT_EQ(ReadScript(script), 1);
    const ScriptSettings& s = ScriptSettingsRecord();
    std::set<const void*> fields;
    for (const auto& key : ScriptKeys()) {
        switch (key.kind) {
        case ScriptKey::Kind::Text:
            EXPECT_EQ(s.*std::get<std::string ScriptSettings::*>(key.field), "<windows>")
                << key.key;
            fields.insert(&(s.*std::get<std::string ScriptSettings::*>(key.field)));
            break;
        case ScriptKey::Kind::Expanded:
            EXPECT_EQ(s.*std::get<std::string ScriptSettings::*>(key.field), "C:\\WINDOWS")
                << key.key;
            fields.insert(&(s.*std::get<std::string ScriptSettings::*>(key.field)));
            break;
        case ScriptKey::Kind::Flag:
            EXPECT_TRUE(s.*std::get<bool ScriptSettings::*>(key.field)) << key.key;
            fields.insert(&(s.*std::get<bool ScriptSettings::*>(key.field)));
            break;
        case ScriptKey::Kind::Number:
            EXPECT_EQ(s.*std::get<std::int32_t ScriptSettings::*>(key.field), 1) << key.key;
            fields.insert(&(s.*std::get<std::int32_t ScriptSettings::*>(key.field)));
            break;
        }
    }
    EXPECT_EQ(fields.size(), ScriptKeys().size()) << "two keys fill the same field";
    EXPECT_EQ(ScriptKeys().size(), 83u); // the 81 of the script, AppVersion and AppPublisher
}

TEST_F(Script, Lists) {
    ASSERT_EQ(ReadScript("[CloseExistingPrograms]\r\n"
                         "7=<programname> Window\x01"
                         "1\r\n"
                         "x=Other\r\n"
                         "[InstallerTasks]\r\n"
                         "Shortcut={CREATESHORTCUT}\x01<desktop>\\a.lnk\x02"
                         "1,1,1,1,1,1\r\n"
                         "NoFlags=plain\r\n"
                         "[SkipOverwrite]\r\n"
                         "a=<windows>\\keep.ini\r\n"
                         "b=\r\n"
                         "[SkipUninstallFiles]\r\n"
                         "a=data.db\r\n"
                         "b=\r\n"
                         "[UninstallerTasks]\r\n"
                         "Run={RUNPROGRAM}\x01x.exe\x02"
                         "0,0,0,0,1,1\r\n"
                         "[GeneralInformation]\r\n"
                         "ProgramName=Demo\r\n"),
              1);
    const ScriptLists& lists = ScriptListsRecord();
    EXPECT_THAT(lists.programsToClose,
                ElementsAre(FieldsAre("Demo Window", 1, 7), FieldsAre("Other", 0, 0)));
    EXPECT_THAT(
        lists.installerTasks,
        ElementsAre(FieldsAre("Shortcut", "{CREATESHORTCUT}\x01<desktop>\\a.lnk", "1,1,1,1,1,1"),
                    FieldsAre("NoFlags", "plain", "")));
    EXPECT_THAT(lists.filesNotToOverwrite, ElementsAre("<windows>\\keep.ini")); // expanded later
    EXPECT_THAT(lists.filesUninstallerKeeps, ElementsAre("data.db", ""));
    EXPECT_THAT(lists.uninstallerTasks,
                ElementsAre(FieldsAre("Run", "{RUNPROGRAM}\x01x.exe", "0,0,0,0,1,1")));
}

TEST_F(Script, ScriptWithoutEntriesFails) {
    ScriptSettingsRecord().programName = "before";
    EXPECT_EQ(ReadScript(""), 0);
    EXPECT_EQ(ReadScript("  \r\n; only a comment\r\n"), 0);
    EXPECT_EQ(ScriptSettingsRecord().programName, "before");
}

TEST_F(Script, LfOnlyScriptReadsAsAbsentKeys) {
    ASSERT_EQ(ReadScript("[GeneralInformation]\nProgramName=Demo\nShowWebsiteLink=1\n"
                         "[SystemRequirements]\nWinXP=1\n"),
              1);
    EXPECT_EQ(ScriptSettingsRecord().programName, "");
    EXPECT_FALSE(ScriptSettingsRecord().showWebsiteLink);
    EXPECT_EQ(ScriptSettingsRecord().winXP, 0);
}

TEST_F(Script, ReadingAgainStartsFromDefaults) {
    ASSERT_EQ(ReadScript("[GeneralInformation]\r\nProgramName=One\r\n[SkipOverwrite]\r\na=x\r\n"),
              1);
    ASSERT_EQ(ReadScript("[ProductInfo]\r\nCreateGroup=1\r\n"), 1);
    EXPECT_EQ(ScriptSettingsRecord().programName, "");
    EXPECT_TRUE(ScriptSettingsRecord().createGroup);
    EXPECT_THAT(ScriptListsRecord().filesNotToOverwrite, IsEmpty());
}

TEST_F(Script, ExpandedKeysAreExpandedOnceOnRead) {
    system_.createdFolders.clear();
    ASSERT_EQ(ReadScript("[GeneralInformation]\r\n"
                         "ProgramName=<temp>\r\n"
                         "InstallerBandText=<programname>\r\n"
                         "CopyrightString=<userdata>\r\n"),
              1);
    // <temp> comes before <programname>: the inserted name is not expanded again.
    EXPECT_EQ(ScriptSettingsRecord().installerBandText, "<temp>");
    EXPECT_EQ(ScriptSettingsRecord().copyrightString, "<userdata>");
    EXPECT_THAT(system_.createdFolders, IsEmpty()); // plain keys create nothing
}

TEST_F(Script, ChainedProductValuesPastTheBoundAreAParseError) {
    const auto repeat = [](const char* variable, int copies) {
        std::string text;
        for (int i = 0; i < copies; ++i)
            text += variable;
        return text;
    };
    const auto script = [&](int copies) {
        return "[GeneralInformation]\r\nProgramName=" + repeat("<programversion>", copies) +
               "\r\nProgramVersion=" + repeat("<companyname>", copies) +
               "\r\nCompanyName=" + repeat("<programwebsite>", copies) +
               "\r\nProgramWebsite=" + repeat("<supportemail>", copies) +
               "\r\nSupportEmail=Acme\r\nInstallerWindowTitle=<programname>\r\n";
    };
    // A dozen copies per value: about 1.8 KB of script, 20736 copies of "Acme" in the title.
    ScriptSettingsRecord().programName = "before";
    EXPECT_EQ(ReadScript(script(12)), 0);
    EXPECT_EQ(ScriptSettingsRecord().programName, "before");
    EXPECT_THAT(IniSection("GeneralInformation"), IsEmpty()) << "the entry list is cleared";

    const std::string closing = "[CloseExistingPrograms]\r\n1=<programname>\x01"
                                "0\r\n[GeneralInformation]\r\nProgramName=" +
                                repeat("<companyname>", 100) +
                                "\r\nCompanyName=" + repeat("<supportemail>", 100) +
                                "\r\nSupportEmail=Acme\r\n";
    EXPECT_EQ(ReadScript(closing), 0);

    // Chaining within the bound still works as before.
    ASSERT_EQ(ReadScript(script(2)), 1);
    EXPECT_EQ(ScriptSettingsRecord().installerWindowTitle, repeat("Acme", 16));
}

} // namespace
} // namespace installer
