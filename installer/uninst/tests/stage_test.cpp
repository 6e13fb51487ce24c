#include "installer/uninst/stage.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

TEST(UninstallerStage, TheFirstParameterChoosesTheStage) {
    struct Case {
        const char* parameters;
        const char* first;
        UninstallerStage stage;
    };
    const Case cases[] = {
        {"", "", UninstallerStage::CopyAndRestart},
        {"   ", "", UninstallerStage::CopyAndRestart},
        {"-uninstall", "-uninstall", UninstallerStage::Uninstall},
        {"  -uninstall  extra", "-uninstall", UninstallerStage::Uninstall},
        {"\t\"-uninstall\"", "-uninstall", UninstallerStage::Uninstall},
        {"-UNINSTALL", "-UNINSTALL", UninstallerStage::None},
        {"-uninstallx", "-uninstallx", UninstallerStage::None},
        {"/uninstall", "/uninstall", UninstallerStage::None},
        {"\"a b\" -uninstall", "a b", UninstallerStage::None},
        {"\"\"", "", UninstallerStage::CopyAndRestart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters);
        EXPECT_EQ(FirstParameter(c.parameters), c.first);
        EXPECT_EQ(StageFor(FirstParameter(c.parameters)), c.stage);
    }
}

TEST(UninstallerStage, TheProgramsOwnPathMayHoldSpacesWithoutQuotes) {
    const char* own = "C:\\Program Files\\Demo App\\Uninst0.exe";
    struct Case {
        const char* commandLine;
        const char* parameters;
    };
    const Case cases[] = {
        // As the list of installed programs starts it: the path alone, unquoted.
        {"C:\\Program Files\\Demo App\\Uninst0.exe", ""},
        {"c:\\program files\\demo app\\UNINST0.EXE", ""},
        {"\"C:\\Program Files\\Demo App\\Uninst0.exe\"", ""},
        {"\"C:\\Program Files\\Demo App\\Uninst0.exe\" -uninstall", " -uninstall"},
        {"  C:\\Program Files\\Demo App\\Uninst0.exe -uninstall", " -uninstall"},
        // Another name for the program: its first word is the name.
        {"C:\\PROGRA~1\\DEMOAP~1\\Uninst0.exe -uninstall", " -uninstall"},
        {"Uninst0.exe", ""},
        // A longer name that merely begins like the program's path is not it.
        {"C:\\Program Files\\Demo App\\Uninst0.exe.bak -x", " Files\\Demo App\\Uninst0.exe.bak -x"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        EXPECT_EQ(ParametersAfterProgram(c.commandLine, own), c.parameters);
    }
    EXPECT_EQ(StageFor(FirstParameter(
                  ParametersAfterProgram("C:\\Program Files\\Demo App\\Uninst0.exe", own))),
              UninstallerStage::CopyAndRestart);
}

TEST(UninstallerCommand, SilentAndLogForBothStagesAndNothingElse) {
    struct Case {
        const char* parameters;
        UninstallerStage stage;
        bool silent;
        const char* log;
        const char* origin;
    };
    const Case cases[] = {
        {"", UninstallerStage::CopyAndRestart, false, "", ""},
        {" /SILENT", UninstallerStage::CopyAndRestart, true, "", ""},
        {" -silent /log=\"C:\\a b\\u.log\"", UninstallerStage::CopyAndRestart, true,
         "C:\\a b\\u.log", ""},
        {"-uninstall", UninstallerStage::Uninstall, false, "", ""},
        {"-uninstall /SILENT /ORIGIN=\"C:\\Program Files\\Demo\\Uninst0.exe\" /LOG=x.log",
         UninstallerStage::Uninstall, true, "x.log", "C:\\Program Files\\Demo\\Uninst0.exe"},
        // The first stage takes no origin; unknown switches and values end at once.
        {"/ORIGIN=C:\\x.exe", UninstallerStage::None, false, "", ""},
        {"/SILENT /QUIET", UninstallerStage::None, true, "", ""},
        {"/SILENT=1", UninstallerStage::None, false, "", ""},
        {"/LOG=", UninstallerStage::None, false, "", ""},
        {"/SILENT -uninstall", UninstallerStage::None, true, "", ""},
        {"-UNINSTALL", UninstallerStage::None, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters);
        const UninstallerCommand command = ReadUninstallerCommand(c.parameters);
        EXPECT_EQ(command.stage, c.stage);
        EXPECT_EQ(command.silent, c.silent);
        EXPECT_EQ(command.logFile, c.log);
        EXPECT_EQ(command.origin, c.origin);
    }
}

TEST(UninstallerCommand, ASilentFirstStageHandsItsSwitchesAndPathOn) {
    const char* own = "C:\\Program Files\\Demo\\Uninst0.exe";
    EXPECT_EQ(SecondStageParameters(ReadUninstallerCommand(""), own), "-uninstall");
    EXPECT_EQ(SecondStageParameters(ReadUninstallerCommand("/LOG=\"C:\\my log.txt\""), own),
              "-uninstall /LOG=\"C:\\my log.txt\"");
    const std::string silent =
        SecondStageParameters(ReadUninstallerCommand("/SILENT /LOG=u.log"), own);
    EXPECT_EQ(silent, "-uninstall /SILENT /ORIGIN=\"C:\\Program Files\\Demo\\Uninst0.exe\" "
                      "/LOG=\"u.log\"");
    const UninstallerCommand second = ReadUninstallerCommand(silent);
    EXPECT_EQ(second.stage, UninstallerStage::Uninstall);
    EXPECT_TRUE(second.silent);
    EXPECT_EQ(second.origin, own);
    EXPECT_EQ(second.logFile, "u.log");
}

} // namespace
} // namespace installer
