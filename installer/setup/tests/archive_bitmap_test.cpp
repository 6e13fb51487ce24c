#include "installer/setup/installer_data_bitmap.h"
#include "installer/setup/tests/archive_fixture.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

using test_support::MakeBitmapFile;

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

    const auto put32 = [](std::string& bytes, std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + std::size_t(i)] = char((value >> (8 * i)) & 0xFF);
    };
    // 26 bytes: 14 + 0xFFFFFFF2 is 0 in 32-bit arithmetic.
    std::string headerWraps = good.substr(0, 26);
    put32(headerWraps, 14, 0xFFFFFFF2u);
    // An 8-bit picture whose pixels start right after the header: no room for colours.
    std::string noColourTable = MakeBitmapFile(16, 4, 8);
    put32(noColourTable, 10, 54);
    noColourTable.resize(54 + 16 * 4);
    std::string shortColourTable = MakeBitmapFile(16, 4, 8);
    put32(shortColourTable, 10, 54 + 255 * 4);
    std::string tooManyColours = MakeBitmapFile(16, 4, 8);
    put32(tooManyColours, 46, 257);
    // 32 bits with bit fields: a 40-byte header is followed by three masks.
    std::string noMasks = MakeBitmapFile(4, 4, 32);
    put32(noMasks, 30, 3);
    std::string withMasks = noMasks.substr(0, 54) + std::string(12, '\xFF') + noMasks.substr(54);
    put32(withMasks, 10, 54 + 12);
    std::string offsetPastEnd = good;
    put32(offsetPastEnd, 10, 0xFFFFFFF0u);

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
        {"header size that wraps in 32 bits", headerWraps, false},
        {"colour table missing", noColourTable, false},
        {"colour table cut short", shortColourTable, false},
        {"more colours than the depth allows", tooManyColours, false},
        {"bit fields without masks", noMasks, false},
        {"bit fields with masks", withMasks, true},
        {"pixel offset past the end", offsetPastEnd, false},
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
