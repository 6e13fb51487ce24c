#include "installer/setup/language.h"

#include "installer/common/ini.h"
#include "installer/setup/script.h"
#include "installer/setup/texts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace installer {
namespace {

using ::testing::ElementsAre;

class Language : public ::testing::Test {
protected:
    void SetUp() override {
        IniClear();
        SetLanguageTexts({}, {});
        ScriptSettingsRecord() = {};
    }
    void TearDown() override { SetUp(); }
};

// Lines "l<key>=<prefix> <n>" for n = 1..count.
void AppendTexts(std::string& text, int count, int firstKey, const char* prefix) {
    for (int n = 0; n < count; ++n) {
        text.append("l").append(std::to_string(firstKey + n)).append("=").append(prefix);
        text.append(" ").append(std::to_string(n + 1)).append("\r\n");
    }
}

std::string LanguageFileText(int installerTexts, int uninstallerTexts, int firstKey = 1) {
    std::string text = "[Information]\r\nName=English\r\n[LanguageDataInstaller]\r\n";
    AppendTexts(text, installerTexts, firstKey, "text");
    text.append("[LanguageDataUninstaller]\r\n");
    AppendTexts(text, uninstallerTexts, 1, "uninst");
    return text;
}

TEST_F(Language, FindsTheFirstFileWithTheName) {
    const std::vector<LanguageFile> languages = {
        {"Deutsch", "de"}, {" ENGLISH ", "en-1"}, {"English", "en-2"}, {"", "nameless"}};
    EXPECT_EQ(FindLanguage(languages, "english"), "en-1");
    EXPECT_EQ(FindLanguage(languages, " Deutsch"), "de");
    EXPECT_EQ(FindLanguage(languages, "Italiano"), "");
    EXPECT_EQ(FindLanguage({}, "English"), "");
}

TEST_F(Language, TextsAreNumberedByLineNotByKey) {
    ASSERT_EQ(LoadLanguage(LanguageFileText(95, 11, 2)), 1);
    EXPECT_EQ(InstallerTextCount(), 95);
    EXPECT_EQ(InstallerText(1), "text 1");
    EXPECT_EQ(InstallerText(95), "text 95");
    EXPECT_EQ(InstallerText(0), "");
    EXPECT_EQ(InstallerText(96), "");
    EXPECT_EQ(InstallerText(-1), "");
    EXPECT_EQ(UninstallerTexts().size(), 11u);
}

TEST_F(Language, MissingTextsReadEmpty) {
    ASSERT_EQ(
        LoadLanguage("[Information]\r\nName=Short\r\n[LanguageDataInstaller]\r\nl1=Error\r\n"), 1);
    EXPECT_EQ(InstallerTextCount(), 1);
    EXPECT_EQ(InstallerText(1), "Error");
    EXPECT_EQ(InstallerText(2), "");
    EXPECT_TRUE(UninstallerTexts().empty());
}

TEST_F(Language, LineBreakMarkersInInstallerTextsOnly) {
    ASSERT_EQ(LoadLanguage("[LanguageDataInstaller]\r\n"
                           "l1=a<br>b<BR>c<Br>\r\n"
                           "[LanguageDataUninstaller]\r\n"
                           "l1=$APPNAME$<br>x\r\n"),
              1);
    EXPECT_EQ(InstallerText(1), "a\r\nb\r\nc\r\n");
    EXPECT_THAT(UninstallerTexts(), ElementsAre("$APPNAME$<br>x"));
}

TEST_F(Language, EntriesStayForTheScript) {
    ASSERT_EQ(LoadLanguage(LanguageFileText(2, 1)), 1);
    EXPECT_EQ(IniRead("Information", "Name"), "English");
}

TEST_F(Language, UnparsableFileFails) {
    EXPECT_EQ(LoadLanguage(""), 0);
    EXPECT_EQ(LoadLanguage("\r\n;comment\r\n"), 0);
}

TEST_F(Language, ProgramValuesReplaceThePlaceholders) {
    ASSERT_EQ(LoadLanguage("[LanguageDataInstaller]\r\n"
                           "l1=$APPNAME$ Setup\r\n"
                           "l2=Welcome to $appname$ version $AppVersion$\r\n"
                           "l3=$APPWEBSITE$ $SUPPORTEMAIL$ $COMPANYNAME$ $TIME$\r\n"
                           "[LanguageDataUninstaller]\r\n"
                           "l1=$APPNAME$\r\n"),
              1);
    auto& script = ScriptSettingsRecord();
    script.programName = "Demo $APPVERSION$";
    script.programVersion = "2.0 $APPNAME$";
    script.programWebsite = "http://x";
    script.supportEmail = "a@b";
    script.companyName = "Acme";
    ASSERT_EQ(ApplyProgramValues(), 1);
    // The version placeholder is replaced after the name, so a name holding it shows
    // the version; a version holding the name placeholder keeps it.
    EXPECT_EQ(InstallerText(1), "Demo 2.0 $APPNAME$ Setup");
    EXPECT_EQ(InstallerText(2), "Welcome to Demo 2.0 $APPNAME$ version 2.0 $APPNAME$");
    EXPECT_EQ(InstallerText(3), "http://x a@b Acme $TIME$");
    EXPECT_THAT(UninstallerTexts(), ElementsAre("$APPNAME$"));
}

TEST_F(Language, ProgramValuesThatMultiplyATextPastTheBoundAreRefused) {
    ASSERT_EQ(LoadLanguage("[LanguageDataInstaller]\r\nl1=$APPNAME$ Setup\r\nl2=plain\r\n"), 1);
    const auto repeat = [](const char* placeholder, int copies) {
        std::string text;
        for (int i = 0; i < copies; ++i)
            text += placeholder;
        return text;
    };
    auto& script = ScriptSettingsRecord();
    script.programName = repeat("$APPVERSION$", 12);
    script.programVersion = repeat("$APPWEBSITE$", 12);
    script.programWebsite = repeat("$SUPPORTEMAIL$", 12);
    script.supportEmail = repeat("$COMPANYNAME$", 12);
    script.companyName = "Acme";
    EXPECT_EQ(ApplyProgramValues(), 0);
    EXPECT_EQ(InstallerText(1), "$APPNAME$ Setup") << "the texts are left as they were";
    EXPECT_EQ(InstallerText(2), "plain");

    script.programName = repeat("$APPVERSION$", 2);
    script.programVersion = "1.0";
    EXPECT_EQ(ApplyProgramValues(), 1);
    EXPECT_EQ(InstallerText(1), "1.01.0 Setup");
}

} // namespace
} // namespace installer
