#include "pictoraft/viewer/viewer_geometry.h"

#include <gtest/gtest.h>

#include <ostream>

namespace pictoraft {

void PrintTo(const Extent& e, std::ostream* out) {
    *out << e.width << " x " << e.height;
}
void PrintTo(const Corners& c, std::ostream* out) {
    *out << "(" << c.left << ", " << c.top << ")-(" << c.right << ", " << c.bottom << ")";
}

namespace {

constexpr Extent kFirstClient{366, 291};

TEST(ViewerGeometry, DisplayedSizes) {
    const struct {
        Extent picture, client, expected;
    } cases[] = {
        {{1600, 1200}, kFirstClient, {366, 274}}, // wide: the width decides
        {{1200, 1600}, kFirstClient, {218, 291}}, // tall: the height decides
        {{300, 200}, kFirstClient, {300, 200}},   // fits: own size, never enlarged
        {{366, 291}, kFirstClient, {366, 291}},
        {{367, 100}, kFirstClient, {366, 99}},   // 366 / 3.67 = 99.7, truncated
        {{1000, 990}, kFirstClient, {293, 291}}, // wide, but too high at full width
        {{400, 400}, kFirstClient, {291, 291}},  // square counts as tall
        {{300, 2000}, {400, 100}, {15, 100}},
        {{1, 5000}, kFirstClient, {0, 291}}, // too thin to show a column
        {{500, 500}, {0, 0}, {0, 0}},
        {{0, 0}, kFirstClient, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DisplayedSize(c.picture, c.client), c.expected)
            << c.picture.width << " x " << c.picture.height;
}

TEST(ViewerGeometry, CropOfTheFittedPhoto) {
    const Extent picture{1600, 1200};
    const Extent shown = DisplayedSize(picture, kFirstClient);
    const Corners drag{10, 10, 110, 60};
    EXPECT_EQ(CropCaptionSize(drag, picture, shown), (Extent{437, 219}));
    EXPECT_EQ(CropRegion(drag, picture, shown), (Corners{44, 44, 481, 263}));
}

// The cases the gesture leaves open: corners reversed, no area, reaching outside.
TEST(ViewerGeometry, CropRectanglesOfEveryShape) {
    const Extent picture{1600, 1200};
    const Extent shown{366, 274};
    const struct {
        const char* what;
        Corners drag;
        Extent caption;
        std::optional<Corners> region;
    } cases[] = {
        {"dragged up and to the left", {110, 60, 10, 10}, {437, 219}, Corners{44, 44, 481, 263}},
        {"dragged down and to the left", {110, 10, 10, 60}, {437, 219}, Corners{44, 44, 481, 263}},
        {"a click without moving", {50, 50, 50, 50}, {0, 0}, std::nullopt},
        {"a flat line", {10, 50, 200, 50}, {830, 0}, std::nullopt},
        {"past the right and bottom edges",
         {300, 200, 500, 400},
         {289, 324},
         Corners{1311, 876, 1600, 1200}},
        {"past the top-left corner", {-20, -30, 10, 10}, {44, 44}, Corners{0, 0, 44, 44}},
        {"wholly below the picture", {10, 280, 100, 290}, {393, 0}, std::nullopt},
        {"the whole window", {0, 0, 366, 291}, {1600, 1200}, Corners{0, 0, 1600, 1200}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CropCaptionSize(c.drag, picture, shown), c.caption) << c.what;
        EXPECT_EQ(CropRegion(c.drag, picture, shown), c.region) << c.what;
    }
}

// What the caption says during the drag is what the crop makes, for every drag over
// pictures in both orientations (a turned picture scales its sides differently).
TEST(ViewerGeometry, TheCaptionIsTheSizeTheCropMakes) {
    for (const Extent picture : {Extent{1600, 1200}, Extent{1200, 1600}, Extent{3000, 2001},
                                 Extent{2001, 3000}, Extent{777, 333}}) {
        const Extent shown = DisplayedSize(picture, kFirstClient);
        for (int left = 0; left < shown.width; left += 7)
            for (int right = left + 1; right <= shown.width; right += 13) {
                const Corners drag{left, left % shown.height, right, right % shown.height + 1};
                const auto region = CropRegion(drag, picture, shown);
                if (!region) continue;
                ASSERT_EQ(CropCaptionSize(drag, picture, shown),
                          (Extent{region->right - region->left, region->bottom - region->top}))
                    << picture.width << " x " << picture.height << ", drag " << left << "-"
                    << right;
            }
    }
}

TEST(ViewerGeometry, SmallPicturesMapOneToOne) {
    const Extent picture{300, 200};
    const Extent shown = DisplayedSize(picture, kFirstClient);
    EXPECT_EQ(CropCaptionSize({10, 20, 110, 70}, picture, shown), (Extent{100, 50}));
    EXPECT_EQ(CropRegion({10, 20, 110, 70}, picture, shown), (Corners{10, 20, 110, 70}));
    // Nothing displayed: nothing to map.
    EXPECT_EQ(CropRegion({0, 0, 10, 10}, {1, 5000}, {0, 291}), std::nullopt);
}

TEST(ViewerGeometry, CropCopiesTheRegionUnscaled) {
    Bitmap picture(5, 4, PixelFormat::Gray8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            picture.row(y)[x] = static_cast<std::uint8_t>(10 * y + x);
    const Bitmap cropped = CropBitmap(picture, {1, 2, 4, 4});
    ASSERT_EQ(cropped.width(), 3);
    ASSERT_EQ(cropped.height(), 2);
    EXPECT_EQ(cropped.format(), PixelFormat::Bgr24);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(cropped.row(y)[3 * x + c], 10 * (y + 2) + x + 1);
}

} // namespace
} // namespace pictoraft
