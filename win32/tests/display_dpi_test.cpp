#include "win32/display_dpi.h"

#include <gtest/gtest.h>

namespace {

// Design rectangles scale by their edges: at every dpi each keeps its place x dpi / 96
// within a pixel, and rectangles that touch in the design still touch.
TEST(DisplayDpi, ScaledRectanglesKeepTheirNeighbours) {
    // Two buttons side by side, and a label over a box (the installer's language dialog,
    // the main window's number box).
    const RECT design[][2] = {
        {{74, 86, 89, 22}, {163, 86, 89, 22}},
        {{229, 321, 48, 22}, {229, 343, 48, 21}},
    };
    for (int dpi : {96, 120, 144, 168, 192}) {
        for (const auto& pair : design) {
            const RECT a =
                win32::ScaledRect(pair[0].left, pair[0].top, pair[0].right, pair[0].bottom, dpi);
            const RECT b =
                win32::ScaledRect(pair[1].left, pair[1].top, pair[1].right, pair[1].bottom, dpi);
            if (pair[0].left + pair[0].right == pair[1].left) {
                EXPECT_EQ(a.right, b.left) << dpi;
            }
            if (pair[0].top + pair[0].bottom == pair[1].top) {
                EXPECT_EQ(a.bottom, b.top) << dpi;
            }
            const double scale = dpi / 96.0;
            EXPECT_NEAR(a.right - a.left, pair[0].right * scale, 1.0) << dpi;
            EXPECT_NEAR(a.bottom - a.top, pair[0].bottom * scale, 1.0) << dpi;
        }
    }
    // At 96 dpi nothing moves.
    const RECT same = win32::ScaledRect(26, 306, 271, 87, 96);
    EXPECT_EQ(same.left, 26);
    EXPECT_EQ(same.top, 306);
    EXPECT_EQ(same.right, 297);
    EXPECT_EQ(same.bottom, 393);
    EXPECT_EQ(win32::Scaled(11, 144), 17);
    EXPECT_EQ(win32::Scaled(690, 144), 1035);
    EXPECT_EQ(win32::Scaled(498, 144), 747);
}

} // namespace
