#include "installer/setup/setup_options.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

TEST(SetupOptions, SwitchesInAnyCaseWithEitherMarkAndQuotedValues) {
    const ParsedSetupOptions parsed = ParseSetupOptions(
        "skiphwnd:123: /verysilent -Dir=\"C:\\Program Files\\Demo\" /GROUP=\"My Apps\\Demo\" "
        "/noicons /DESKTOP=0 -quicklaunch=1 /Lang=German /LOG=\"C:\\logs\\setup log.txt\" "
        "/NORESTART /SuppressMsgBoxes");
    EXPECT_EQ(parsed.error, "");
    const SetupOptions& o = parsed.options;
    EXPECT_EQ(o.mode, SetupMode::VerySilent);
    EXPECT_EQ(o.folder, "C:\\Program Files\\Demo");
    EXPECT_EQ(o.group, "My Apps\\Demo");
    EXPECT_TRUE(o.noIcons);
    EXPECT_EQ(o.desktop, false);
    EXPECT_EQ(o.quickLaunch, true);
    EXPECT_EQ(o.language, "German");
    EXPECT_EQ(o.logFile, "C:\\logs\\setup log.txt");
    EXPECT_TRUE(o.noRestart);
    EXPECT_TRUE(o.suppressMessageBoxes);
    EXPECT_TRUE(o.NoQuestions());
    EXPECT_FALSE(o.help);
}

TEST(SetupOptions, ModesAndDefaults) {
    struct Case {
        const char* line;
        SetupMode mode;
        bool noQuestions, help;
    };
    const Case cases[] = {
        {"", SetupMode::Interactive, false, false},
        {"  ", SetupMode::Interactive, false, false},
        {"/SILENT", SetupMode::Silent, false, false},
        {"/SILENT /SUPPRESSMSGBOXES", SetupMode::Silent, true, false},
        {"/VERYSILENT /SILENT", SetupMode::VerySilent, true, false},
        {"/SILENT /VERYSILENT", SetupMode::VerySilent, true, false},
        {"/?", SetupMode::Interactive, false, true},
        {"-help", SetupMode::Interactive, false, true},
    };
    for (const Case& c : cases) {
        const ParsedSetupOptions parsed = ParseSetupOptions(c.line);
        EXPECT_EQ(parsed.error, "") << c.line;
        EXPECT_EQ(parsed.options.mode, c.mode) << c.line;
        EXPECT_EQ(parsed.options.NoQuestions(), c.noQuestions) << c.line;
        EXPECT_EQ(parsed.options.help, c.help) << c.line;
    }
    EXPECT_FALSE(ParseSetupOptions("").options.folder);
    EXPECT_FALSE(ParseSetupOptions("").options.desktop);
}

TEST(SetupOptions, AnythingElseIsAnErrorAndTheModeStillCounts) {
    const char* bad[] = {"/UNKNOWN", "/DIR",      "/DIR=",      "/DIR=\"  \"",     "/DESKTOP=2",
                         "/DESKTOP", "/SILENT=1", "/NOICONS=0", "stray",           "/",
                         "-",        "/LANG=",    "/LOG",       "/QUICKLAUNCH=yes"};
    for (const char* line : bad) {
        const ParsedSetupOptions parsed = ParseSetupOptions(std::string("/VERYSILENT ") + line);
        EXPECT_NE(parsed.error, "") << line;
        EXPECT_EQ(parsed.options.mode, SetupMode::VerySilent) << line;
    }
    EXPECT_EQ(ParseSetupOptions("/VERYSILENT /BOGUS /LOG=x.txt").options.logFile, "x.txt");
    EXPECT_NE(ParseSetupOptions("/BOGUS").error.find("/BOGUS"), std::string::npos);
}

TEST(SetupOptions, HelpNamesEverySwitchAndExitCode) {
    const std::string help = SetupHelpText();
    for (const char* word : {"/SILENT", "/VERYSILENT", "/DIR=", "/GROUP=", "/NOICONS", "/DESKTOP=",
                             "/QUICKLAUNCH=", "/LANG=", "/LOG=", "/NORESTART", "/SUPPRESSMSGBOXES",
                             "/HELP", "1602", "1603", "1618", "1639", "112", "3010", "1641"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

} // namespace
} // namespace installer
