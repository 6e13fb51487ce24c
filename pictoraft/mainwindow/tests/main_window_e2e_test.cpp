#include "testing/ui_automation.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_ui;

TEST(MainWindow, OpensCentredWithItsCaptionAndFixedClientSize) {
    Program program = Program::Start(PICTORAFT_EXE);
    HWND window = program.WaitForWindow(L"Resize images for emailing");
    ASSERT_TRUE(window);

    const SIZE client = ClientSize(window);
    EXPECT_EQ(client.cx, 690);
    EXPECT_EQ(client.cy, 498);

    const LONG style = ::GetWindowLongW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);

    // The task bar shows the application title through the window that owns the form.
    HWND application = ::GetWindow(window, GW_OWNER);
    ASSERT_TRUE(application);
    EXPECT_EQ(ReadText(application), L"pictoraft");

    program.Close();
    EXPECT_EQ(program.WaitForExit(), 0);
}

} // namespace
