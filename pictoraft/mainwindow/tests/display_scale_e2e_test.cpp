// The main window at 120, 144 and 192 dpi: its client area and every control are
// their 96-dpi selves scaled, and no text is cut, with the side panel closed and open.
#include "pictoraft/mainwindow/tests/pictoraft_session.h"
#include "testing/display_scale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace testing_ui;
using namespace pictoraft_e2e;

constexpr FontDescription kWindowFont{L"MS Sans Serif", 8};
constexpr FontDescription kBoldFont{L"MS Sans Serif", 8, 0, FW_BOLD};

// A drop-down box is as high as its font; the status bar too, at the window's bottom.
const std::initializer_list<SizeExemption> kExemptions = {
    {L"ComboBox", false, true},
    {L"msctls_statusbar32", false, true, true},
};

std::string Lines(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

void OpenOrCloseSidePanel(PictoraftSession& session) {
    ::PostMessageW(session.window(), WM_COMMAND, MAKEWPARAM(id::JvNetscapeSplitter1, STN_CLICKED),
                   reinterpret_cast<LPARAM>(session.Control(id::JvNetscapeSplitter1)));
}

TEST(DisplayScale, MainWindowAndSidePanelAreTheirDesignScaled) {
    std::vector<ControlPlace> closedAt96, openAt96;
    for (int dpi : {96, 120, 144, 192}) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        DisplayDpiSetting setting(dpi);
        PictoraftSession session;
        HWND window = session.Start();
        ASSERT_TRUE(window);
        const SIZE client = ClientSize(window);
        EXPECT_EQ(client.cx, ::MulDiv(690, dpi, 96));
        EXPECT_EQ(client.cy, ::MulDiv(498, dpi, 96));

        const std::vector<ControlPlace> closed = ControlPlaces(window);
        if (dpi == 96) closedAt96 = closed;
        EXPECT_EQ(Lines(CompareScaled(closedAt96, closed, dpi, kExemptions)), "");
        EXPECT_EQ(Lines(CutTexts(window, dpi, kWindowFont, {{id::Sel1, kBoldFont}})), "");
        // Appended, not "literal" + string: GCC 12 misreads that under its restrict check.
        std::string suffix = "-";
        suffix += std::to_string(dpi);
        suffix += "dpi";
        if (dpi == 144) session.Screenshot("main-window" + suffix);

        HWND panel = session.Control(id::Panel2);
        OpenOrCloseSidePanel(session);
        ASSERT_TRUE(WaitFor([&] { return RectIn(panel, window).right > 1; }));
        ::Sleep(200);
        const std::vector<ControlPlace> open = ControlPlaces(window);
        if (dpi == 96) openAt96 = open;
        EXPECT_EQ(Lines(CompareScaled(openAt96, open, dpi, kExemptions)), "");
        EXPECT_EQ(Lines(CutTexts(panel, dpi, kWindowFont)), "");
        if (dpi == 144 || dpi == 192) session.Screenshot("main-window-side-panel-open" + suffix);
        EXPECT_EQ(session.Close(), 0);
    }
}

} // namespace
