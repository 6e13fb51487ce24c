#include "installer/setup/installer_data_bitmap.h"
#include "installer/setup/tests/archive_fixture.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

using testing::MakeBitmapFile;

TEST(DecodeBitmapFileTest, AcceptsWholeBitmapsAndRefusesBrokenOnes) {
    const std::string good = MakeBitmapFile(155, 310);
    std::string topDown = good;
    topDown[25] = char(0xFF); // height -310 ...
    topDown[22] = char(0xCA);
    topDown[23] = char(0xFE);
    topDown[24] = char(0xFF);
    std::string wrongPlanes = good;
    wrongPlanes[26] = 2;
    std::string compressed = good;
    compressed[30] = 1;

    struct Case {
        const char* what;
        std::string bytes;
        bool decodes;
    } cases[] = {
        {"24-bit", good, true},
        {"top-down", topDown, true},
        {"8-bit", MakeBitmapFile(10, 10, 8), true},
        {"cut pixel data", good.substr(0, good.size() - 1), false},
        {"empty", "", false},
        {"not a bitmap", "GIF89a" + std::string(100, '\0'), false},
        {"header only", good.substr(0, 30), false},
        {"two planes", wrongPlanes, false},
        {"run-length", compressed, false},
    };
    for (const Case& c : cases) {
        std::string problem;
        const auto picture = DecodeBitmapFile(c.bytes, &problem);
        EXPECT_EQ(picture.has_value(), c.decodes) << c.what << ": " << problem;
    }
    const auto picture = DecodeBitmapFile(good);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 155);
    EXPECT_EQ(picture->height, 310);
    EXPECT_EQ(picture->bitsPerPixel, 24);
    EXPECT_EQ(DecodeBitmapFile(topDown)->height, 310);
}

} // namespace
} // namespace installer
