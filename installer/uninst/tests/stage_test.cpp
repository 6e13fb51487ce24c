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

} // namespace
} // namespace installer
