#include "pictoraft/viewer/display_scale.h"

#include <gtest/gtest.h>

namespace pictoraft {
namespace {

Bitmap Filled(int width, int height, auto value) {
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                bitmap.row(y)[3 * x + c] = static_cast<std::uint8_t>(value(x, y, c));
    return bitmap;
}

TEST(AreaAverage, Cases) {
    const struct {
        const char* what;
        Bitmap source;
        int width, height;
        Bitmap expected;
    } cases[] = {
        {"a flat picture stays flat", Filled(37, 23, [](int, int, int c) { return 40 + c; }), 5, 4,
         Filled(5, 4, [](int, int, int c) { return 40 + c; })},
        {"one-pixel stripes become grey", Filled(8, 2, [](int x, int, int) { return x % 2 * 255; }),
         4, 1, Filled(4, 1, [](int, int, int) { return 128; })}, // 127.5 rounds up
        {"uneven boxes: 5 -> 2 averages columns 0-1 and 2-4",
         Filled(5, 1, [](int x, int, int) { return x * 10; }), 2, 1,
         Filled(2, 1, [](int x, int, int) { return x ? 30 : 5; })},
        {"same size is a copy", Filled(3, 3, [](int x, int y, int c) { return x + 3 * y + c; }), 3,
         3, Filled(3, 3, [](int x, int y, int c) { return x + 3 * y + c; })},
        {"rows average too", Filled(1, 4, [](int, int y, int) { return y < 2 ? 0 : 100; }), 1, 2,
         Filled(1, 2, [](int, int y, int) { return y ? 100 : 0; })},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AreaAverage(c.source, c.width, c.height), c.expected) << c.what;
}

TEST(AreaAverage, GrayPicturesAreAveragedAsColour) {
    Bitmap gray(4, 2, PixelFormat::Gray8);
    for (std::size_t i = 0; i < gray.ByteSize(); ++i)
        gray.data()[i] = static_cast<std::uint8_t>(i * 20);
    const Bitmap reduced = AreaAverage(gray, 2, 1);
    EXPECT_EQ(reduced.format(), PixelFormat::Bgr24);
    // (0 + 20 + 80 + 100) / 4 = 50, (40 + 60 + 120 + 140) / 4 = 90.
    EXPECT_EQ(reduced.row(0)[0], 50);
    EXPECT_EQ(reduced.row(0)[5], 90);
}

} // namespace
} // namespace pictoraft
