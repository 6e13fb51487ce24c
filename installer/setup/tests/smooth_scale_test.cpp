#include "installer/setup/smooth_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace installer {
namespace {

std::uint32_t Grey(std::uint32_t level) {
    return level << 16 | level << 8 | level;
}

TEST(SmoothScale, GrowsSmoothlyShrinksToGreyAndKeepsWhatNeedsNoChange) {
    // The same size gives the same pixels; one colour stays that colour at any size.
    const std::vector<std::uint32_t> mixed{0x102030, 0xFF0000, 0x00FF00,
                                           0x0000FF, 0xFFFFFF, 0x000000};
    EXPECT_EQ(SmoothScale(mixed, 3, 2, 3, 2), mixed);
    const std::vector<std::uint32_t> plain(6, 0x336699);
    EXPECT_EQ(SmoothScale(plain, 3, 2, 7, 5), std::vector<std::uint32_t>(35, 0x336699));

    // Black beside white, doubled: grey steps in between, never a doubled hard edge.
    const std::vector<std::uint32_t> grown = SmoothScale({Grey(0), Grey(255)}, 2, 1, 4, 1);
    ASSERT_EQ(grown.size(), 4u);
    EXPECT_EQ(grown.front(), Grey(0));
    EXPECT_EQ(grown.back(), Grey(255));
    EXPECT_GT(grown[1] & 0xFF, 0u);
    EXPECT_LT(grown[1] & 0xFF, grown[2] & 0xFF);
    EXPECT_LT(grown[2] & 0xFF, 255u);
    EXPECT_EQ(grown[1] >> 16, grown[1] & 0xFF) << "grey stays grey";

    // Fine black and white lines halved become grey, not all black or all white.
    const std::vector<std::uint32_t> lines{Grey(0), Grey(255), Grey(0), Grey(255)};
    for (const std::uint32_t pixel : SmoothScale(lines, 4, 1, 2, 1)) {
        EXPECT_GT(pixel & 0xFF, 64u);
        EXPECT_LT(pixel & 0xFF, 192u);
    }
}

TEST(SmoothScale, RefusesSizesItCannotMake) {
    EXPECT_TRUE(SmoothScale({1, 2}, 2, 1, 0, 1).empty());
    EXPECT_TRUE(SmoothScale({1, 2}, 2, 2, 4, 4).empty()) << "fewer pixels than the size says";
    EXPECT_TRUE(SmoothScale({}, 0, 0, 4, 4).empty());
}

} // namespace
} // namespace installer
