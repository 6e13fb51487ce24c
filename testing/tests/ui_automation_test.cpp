/*
 * Starts the UI probe program and drives it through the testing_ui helpers. It fills in the list,
 * the edit box and the check box, then checks that the message box text shows those inputs and
 * that the button pressed becomes the exit code. A second test checks that lookups for absent
 * controls, windows and boxes come back empty within a short timeout, and that closing the probe
 * ends it with 0.
 */
#include "testing/ui_automation.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_ui;

TEST(UiAutomation, DrivesControlsAndAnswersAMessageBox) {
    Program probe = Program::Start(UI_PROBE_EXE);
    HWND window = probe.WaitForWindow(L"UI probe");
    ASSERT_TRUE(window);

    // Ids 100, 101 and 102 are the probe's Ask button, name edit and list box.
    HWND list = FindControl(window, 102);
    ASSERT_TRUE(list);
    EXPECT_EQ(ListEntries(list), (std::vector<std::wstring>{L"alpha", L"beta", L"gamma"}));
    SelectEntries(list, {0, 2});
    EXPECT_EQ(SelectedEntries(list), (std::vector<int>{0, 2}));

    TypeText(FindControl(window, 101), L"Zoë");
    EXPECT_EQ(ReadText(FindControl(window, 101)), L"Zoë");

    HWND option = FindControl(window, L"Button", L"Option");
    ASSERT_TRUE(option);
    EXPECT_FALSE(IsChecked(option));
    Click(option);
    // Click is posted, not sent, so the check state is polled instead of read at once.
    EXPECT_TRUE(WaitFor([&] { return IsChecked(option); }));
    EXPECT_TRUE(IsEnabled(option));
    EXPECT_TRUE(IsVisible(option));

    Click(FindControl(window, 100));
    MessageBoxWindow box = WaitForMessageBox(probe.id(), L"Probe question");
    ASSERT_TRUE(box);
    // "Selected: 2" counts indices 0 and 2 chosen above.
    EXPECT_EQ(box.text, L"Selected: 2, name: Zoë, option on");
    PressButton(box, IDYES);
    // The probe turns the box's answer into its exit code.
    EXPECT_EQ(probe.WaitForExit(), IDYES);
}

TEST(UiAutomation, ReportsWhatIsNotThere) {
    Program probe = Program::Start(UI_PROBE_EXE);
    HWND window = probe.WaitForWindow(L"UI probe");
    ASSERT_TRUE(window);
    EXPECT_EQ(FindControl(window, 4242), nullptr);
    EXPECT_EQ(probe.WaitForWindow(L"No such window", 200ms), nullptr);
    EXPECT_FALSE(WaitForMessageBox(probe.id(), L"No such box", 200ms));
    probe.Close();
    EXPECT_EQ(probe.WaitForExit(), 0);
}

} // namespace
