#include "installer/setup/background_win.h"
#include "installer/setup/shared_resources_win.h"

#include "win32/gdi.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace installer {
namespace {

// The pixels of a bitmap as 0x00RRGGBB, row by row from the top.
std::vector<std::uint32_t> PixelsOf(HBITMAP bitmap, int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    win32::WindowDc screen(nullptr);
    ::GetDIBits(screen.get(), bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
    for (auto& pixel : pixels)
        pixel &= 0xFFFFFF;
    return pixels;
}

TEST(Gradient, LeftToRightStopsOneStepShortOfTheSecondColour) {
    win32::BitmapHandle gradient(
        MakeGradient(255, 4, RGB(0, 0, 0), RGB(255, 255, 255), GradientDirection::LeftToRight));
    ASSERT_TRUE(gradient);
    const auto pixels = PixelsOf(gradient.get(), 255, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 255; ++x) {
            const std::uint32_t grey = static_cast<std::uint32_t>(x);
            ASSERT_EQ(pixels[y * 255 + x], grey << 16 | grey << 8 | grey) << x << "," << y;
        }
}

TEST(Gradient, TopToBottomRunsDownTheRows) {
    win32::BitmapHandle gradient(
        MakeGradient(3, 10, RGB(200, 100, 0), RGB(100, 0, 200), GradientDirection::TopToBottom));
    ASSERT_TRUE(gradient);
    const auto pixels = PixelsOf(gradient.get(), 3, 10);
    // Steps of -10, -10, +20 per row, first row exactly the first colour.
    for (int y = 0; y < 10; ++y) {
        const std::uint32_t red = 200 - 10 * y, green = 100 - 10 * y, blue = 20 * y;
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(pixels[y * 3 + x], red << 16 | green << 8 | blue) << x << "," << y;
    }
}

TEST(BuiltinPictures, FourDifferentPicturesOfThirtyTwoPixels) {
    std::set<std::vector<std::uint32_t>> seen;
    for (int i = 0; i < kBuiltinPictureCount; ++i) {
        win32::BitmapHandle picture(DrawBuiltinPicture(static_cast<BuiltinPicture>(i)));
        ASSERT_TRUE(picture) << i;
        BITMAP info{};
        ::GetObjectW(picture.get(), sizeof info, &info);
        EXPECT_EQ(info.bmWidth, 32);
        EXPECT_EQ(info.bmHeight, 32);
        const auto pixels = PixelsOf(picture.get(), 32, 32);
        EXPECT_GE(std::set<std::uint32_t>(pixels.begin(), pixels.end()).size(), 4u) << i;
        seen.insert(pixels);
    }
    EXPECT_EQ(seen.size(), 4u);
}

} // namespace
} // namespace installer
