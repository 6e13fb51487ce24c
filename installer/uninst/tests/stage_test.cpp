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

} // namespace
} // namespace installer
