// The main window as the user first sees it: every control where the design puts it,
// the start state, the side panel.
#include "pictoraft/mainwindow/tests/pictoraft_session.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace {

using namespace testing_ui;
using namespace pictoraft_e2e;

RECT PlaceIn(HWND parent, HWND control) {
    RECT rect{};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

TEST(MainWindowLayout, EveryControlSitsWhereTheDesignPutsIt) {
    PictoraftSession session;
    HWND window = session.Start();
    ASSERT_TRUE(window);

    // Left, top, width, height in the client area, from the window design.
    const struct {
        int id;
        const char* name;
        int x, y, width, height;
    } design[] = {
        {id::Panel1, "Panel1", 26, 13, 271, 74},
        {id::Image2, "Image2", 35, 20, 141, 58},
        {id::Label4, "Label4", 194, 38, 89, 32},
        {id::Edit1, "Edit1", 24, 96, 248, 21},
        {id::Button1, "Button1", 276, 96, 20, 23},
        {id::clBox1, "clBox1", 24, 122, 248, 173},
        {id::Sel1, "Sel1", 276, 122, 20, 173},
        {id::sizes, "sizes", 26, 306, 271, 87},
        {id::SharpBox, "SharpBox", 31, 408, 82, 17},
        {id::Titlebefore, "Titlebefore", 153, 408, 137, 17},
        {id::Button11, "Button11", 26, 440, 93, 19},
        {id::Button7, "Button7", 127, 440, 168, 19},
        {id::GroupBox1, "GroupBox1", 322, 8, 345, 212},
        {id::Image1, "Image1", 380, 31, 232, 174},
        {id::ProgressBar1, "ProgressBar1", 424, 227, 242, 13},
        {id::ListBox1, "ListBox1", 324, 274, 266, 147},
        {id::Button2, "Button2", 597, 276, 72, 20},
        {id::Button3, "Button3", 597, 300, 72, 20},
        {id::Button4, "Button4", 597, 324, 72, 20},
        {id::Button5, "Button5", 597, 348, 72, 20},
        {id::Button9, "Button9", 596, 372, 73, 20},
        {id::Button6, "Button6", 596, 396, 73, 20},
        {id::Edit2, "Edit2", 324, 440, 268, 21},
        {id::Button8, "Button8", 599, 441, 25, 18},
        {id::Button10, "Button10", 626, 441, 44, 18},
        {id::Filters, "Filters", 596, 247, 72, 21},
    };
    for (const auto& d : design) {
        HWND control = session.Control(d.id);
        ASSERT_TRUE(control) << d.name;
        const RECT r = PlaceIn(window, control);
        EXPECT_EQ(r.left, d.x) << d.name;
        EXPECT_EQ(r.top, d.y) << d.name;
        EXPECT_EQ(r.right - r.left, d.width) << d.name;
        // A drop-down box is as high as its font makes it.
        if (d.id != id::Filters) {
            EXPECT_EQ(r.bottom - r.top, d.height) << d.name;
        }
    }
    // Number boxes: the box and its arrows together fill the design's place.
    for (auto [box, arrows, x, y, width, height] :
         {std::tuple{id::SpinEdit1, id::SpinEdit1Arrows, 229, 321, 48, 22},
          std::tuple{id::thrdmax, id::thrdmaxArrows, 423, 247, 38, 22}}) {
        RECT r = PlaceIn(window, session.Control(box));
        const RECT a = PlaceIn(window, session.Control(arrows));
        EXPECT_EQ(r.left, x);
        EXPECT_EQ(r.top, y);
        EXPECT_EQ(std::max(r.right, a.right) - r.left, width);
        EXPECT_EQ(r.bottom - r.top, height);
    }
    // Labels start where the design puts them.
    for (auto [label, x, y] :
         {std::tuple{id::Label3, 324, 226}, std::tuple{id::Label1, 324, 251},
          std::tuple{id::Label5, 503, 252}, std::tuple{id::Label2, 325, 425}}) {
        const RECT r = PlaceIn(window, session.Control(label));
        EXPECT_EQ(r.left, x);
        EXPECT_EQ(r.top, y);
    }
    const RECT status = PlaceIn(window, session.Control(id::StatusBar1));
    EXPECT_EQ(status.right - status.left, 690);
    EXPECT_EQ(status.bottom, 498);

    // The start state.
    EXPECT_EQ(ReadText(session.Control(id::GroupBox1)), L"Image size: 0 x 0 pixels");
    EXPECT_EQ(ReadText(session.Control(id::Label3)), L"Active threads ( 0 )");
    EXPECT_EQ(ComboEntries(session.Control(id::Filters)),
              (std::vector<std::wstring>{L"NoFilter", L"Box", L"Triangle", L"Hermite", L"Bell",
                                         L"B-Spline", L"Lanczos3", L"Mitchell"}));
    EXPECT_EQ(::SendMessageW(session.Control(id::Filters), CB_GETCURSEL, 0, 0), 5);
    EXPECT_TRUE(IsChecked(session.Control(id::sizesItem1)));
    EXPECT_FALSE(IsEnabled(session.Control(id::SpinEdit1)));
    EXPECT_EQ(ReadText(session.Control(id::SpinEdit1)), L"480");
    EXPECT_EQ(ReadText(session.Control(id::thrdmax)), L"10");
    EXPECT_TRUE(IsChecked(session.Control(id::SharpBox)));
    EXPECT_FALSE(IsChecked(session.Control(id::Titlebefore)));
    EXPECT_EQ(::SendMessageW(session.Control(id::clBox1), LB_GETITEMHEIGHT, 0, 0), 13);
    EXPECT_EQ(::SendMessageW(session.Control(id::ListBox1), LB_GETITEMHEIGHT, 0, 0), 13);
    // The first start made the work folder.
    EXPECT_TRUE(fs::is_directory(session.workFolder()));
    session.Screenshot("main-window");

    // Hints are shown in status panel 0 for the control under the mouse.
    for (auto [control, hint] : {std::pair{id::Button2, L"Load all files in folder"},
                                 std::pair{id::Filters, L"Resample filter used in resizing"}}) {
        RECT r{};
        ::GetWindowRect(session.Control(control), &r);
        // The pointer may already rest there from an earlier test: move it in anew,
        // as often as needed, until the window has seen a move.
        EXPECT_TRUE(WaitFor(
            [&] {
                ::SetCursorPos(0, 0);
                ::Sleep(50);
                ::SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                ::Sleep(100);
                return ReadText(session.Control(id::StatusBar1)) == hint;
            },
            5s))
            << ReadText(session.Control(id::StatusBar1)).c_str();
    }

    // The side panel: collapsed to one pixel, opened to 305 by the splitter's button.
    HWND panel = session.Control(id::Panel2);
    ASSERT_TRUE(panel);
    EXPECT_EQ(PlaceIn(window, panel).right, 1);
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(id::JvNetscapeSplitter1, STN_CLICKED),
                   reinterpret_cast<LPARAM>(session.Control(id::JvNetscapeSplitter1)));
    EXPECT_TRUE(WaitFor([&] { return PlaceIn(window, panel).right == 305; }));
    const RECT holding = PlaceIn(window, FindControl(panel, id::GroupBox2));
    EXPECT_EQ(holding.left, 12);
    EXPECT_EQ(holding.top, 9);
    EXPECT_EQ(holding.right - holding.left, 279);
    const RECT ftp = PlaceIn(window, FindControl(panel, id::GroupBox3));
    EXPECT_EQ(ftp.top, 126);
    EXPECT_EQ(ftp.bottom - ftp.top, 339);
    session.Screenshot("main-window-side-panel-open");
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(id::JvNetscapeSplitter1, STN_CLICKED),
                   reinterpret_cast<LPARAM>(session.Control(id::JvNetscapeSplitter1)));
    EXPECT_TRUE(WaitFor([&] { return PlaceIn(window, panel).right == 1; }));

    EXPECT_EQ(session.Close(), 0);
}

} // namespace
