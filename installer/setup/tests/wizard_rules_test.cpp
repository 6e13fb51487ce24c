#include "installer/setup/texts.h"
#include "installer/setup/wizard_rules.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

TEST(WizardNavigation, NextAndPreviousFollowTheShownPages) {
    struct Case {
        PageFlags flags;
        std::vector<int> forward; // pages from welcome to review
    };
    const Case cases[] = {
        {{true, true, true, true}, {0, 1, 2, 3, 4, 5, 6}},
        {{true, false, false, false}, {0, 1, 3, 6}},
        {{false, true, false, true}, {0, 2, 3, 5, 6}},
        {{false, false, true, false}, {0, 3, 4, 6}},
        {{false, false, false, false}, {0, 3, 6}},
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i + 1 < c.forward.size(); ++i) {
            EXPECT_EQ(PageAfter(c.forward[i], c.flags), c.forward[i + 1])
                << "from " << c.forward[i];
            EXPECT_EQ(PageBefore(c.forward[i + 1], c.flags), c.forward[i])
                << "back from " << c.forward[i + 1];
        }
    }
    EXPECT_EQ(PageAfter(kReviewPage, {}), kInstallationPage);
}

ScriptTask Shortcut(const std::string& path, const std::string& flags) {
    return {"t", "{CREATESHORTCUT}\x01" + path + "\x01target", flags};
}

TEST(ShortcutCounting, CountsByTheFlagOfTheRunningSystem) {
    const std::vector<ScriptTask> tasks = {
        Shortcut("<desktop>\\A", "1,1,1,1,1,1"),
        Shortcut(" <Desktop>\\B", "1,1,1,1,0,1"),
        Shortcut("<quicklaunch>\\A", "0,0,0,0,0,1"),
        Shortcut("<programfiles>\\C", "1,1,1,1,1,1"),
        {"r", "{RUNPROGRAM}\x01<desktop>\\x", "1,1,1,1,1,1"},
    };
    struct Case {
        int code, desktop, quickLaunch;
    };
    const Case cases[] = {{20, 2, 0}, {60, 1, 0},  {65, 1, 0}, {70, 2, 1},
                          {75, 2, 1}, {100, 2, 1}, {10, 2, 1}};
    for (const Case& c : cases) {
        const ShortcutCounts counts = CountShortcutTasks(tasks, c.code);
        EXPECT_EQ(counts.desktop, c.desktop) << "code " << c.code;
        EXPECT_EQ(counts.quickLaunch, c.quickLaunch) << "code " << c.code;
    }
}

TEST(ReviewText, ListsDestinationGroupAndCheckedShortcuts) {
    std::vector<std::string> texts(80);
    texts[70] = "Dir:";
    texts[71] = "Group:";
    texts[72] = "None";
    texts[73] = "Tasks:";
    texts[74] = "Desktop";
    texts[75] = "Quick";
    SetLanguageTexts(texts, {});

    ReviewInputs inputs;
    inputs.destination = "C:\\P\\";
    inputs.group = "  G ";
    inputs.createGroup = true;
    inputs.quickLaunchChecked = true;
    inputs.counts = {1, 1};
    EXPECT_EQ(ReviewText(inputs), "Dir:\r\n     C:\\P\\\r\n\r\nGroup:\r\n     G\r\n\r\nTasks:\r\n"
                                  "     Quick\r\n");
    inputs.noGroup = true;
    inputs.quickLaunchChecked = false;
    EXPECT_EQ(ReviewText(inputs), "Dir:\r\n     C:\\P\\\r\n\r\nGroup:\r\n     None\r\n\r\n");
}

TEST(BrowseStartFolder, DropsTheTrailingBackslashExceptAtADriveRoot) {
    EXPECT_EQ(BrowseStartFolder("C:\\Program Files\\Demo\\"), "C:\\Program Files\\Demo");
    EXPECT_EQ(BrowseStartFolder("C:\\"), "C:\\");
    EXPECT_EQ(BrowseStartFolder(""), "");
}

} // namespace
} // namespace installer
