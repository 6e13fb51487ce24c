#include "pictoraft/picture/sharpen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>

namespace pictoraft {
namespace {

// A 3x3 picture: every channel of the centre is `centre`, of the ring `ring`.
Bitmap Cross(std::uint8_t centre, std::uint8_t ring) {
    Bitmap bitmap(3, 3);
    for (std::size_t i = 0; i < bitmap.ByteSize(); ++i)
        bitmap.data()[i] = ring;
    for (int c = 0; c < 3; ++c)
        bitmap.row(1)[3 + c] = centre;
    return bitmap;
}

TEST(SharpenBitmap, CentreValuesAtStrengthTwo) {
    const struct {
        std::uint8_t centre, ring, expected;
    } cases[] = {
        {100, 100, 100},                  // flat areas keep their value: 200 - 100
        {150, 100, 190}, {200, 100, 255}, // 280 is clamped
        {0, 255, 0},                      // negative is clamped
        {101, 100, 102},
    };
    for (const auto& c : cases) {
        Bitmap bitmap = Cross(c.centre, c.ring);
        SharpenBitmap(bitmap, 2.0f);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_EQ(bitmap.row(1)[3 + channel], c.expected)
                << int(c.centre) << "/" << int(c.ring);
        Bitmap ring = Cross(c.ring, c.ring);
        ring.row(1)[3] = ring.row(1)[4] = ring.row(1)[5] = c.expected;
        EXPECT_EQ(bitmap, ring) << "only the centre changes";
    }
}

TEST(SharpenBitmap, ChannelsAreIndependentAndNeighboursComeFromTheInput) {
    Bitmap bitmap(4, 3);
    const std::uint8_t rows[3][12] = {
        {100, 0, 50, 100, 0, 50, 100, 0, 50, 100, 0, 50},
        {100, 0, 50, 150, 10, 50, 150, 10, 50, 100, 0, 50},
        {100, 0, 50, 100, 0, 50, 100, 0, 50, 100, 0, 50},
    };
    for (int y = 0; y < 3; ++y)
        for (int b = 0; b < 12; ++b)
            bitmap.row(y)[b] = rows[y][b];
    SharpenBitmap(bitmap, 2.0f);
    // Blue: centre 150, neighbours 100, 100, 150, 100: 300 - (600 * 13107 + 32767 >> 16) = 180.
    // Green: centre 10, neighbours 0, 0, 10, 0: 20 - 4 = 16. Red is flat.
    const std::uint8_t expected[12] = {100, 0, 50, 180, 16, 50, 180, 16, 50, 100, 0, 50};
    for (int b = 0; b < 12; ++b)
        EXPECT_EQ(bitmap.row(1)[b], expected[b]) << b;
}

TEST(SharpenBitmap, BorderIsKept) {
    std::mt19937 random(11);
    Bitmap bitmap(17, 9);
    for (std::size_t i = 0; i < bitmap.ByteSize(); ++i)
        bitmap.data()[i] = static_cast<std::uint8_t>(random());
    const Bitmap before = bitmap;
    SharpenBitmap(bitmap, 2.0f);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 17; ++x) {
            if (y != 0 && y != 8 && x != 0 && x != 16) continue;
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(bitmap.row(y)[3 * x + c], before.row(y)[3 * x + c]) << x << "," << y;
        }
    EXPECT_NE(bitmap, before);
}

TEST(SharpenBitmap, GrayIsConvertedFirst) {
    Bitmap gray(3, 3, PixelFormat::Gray8);
    for (std::size_t i = 0; i < 9; ++i)
        gray.data()[i] = 100;
    gray.data()[4] = 150;
    SharpenBitmap(gray, 2.0f);
    ASSERT_EQ(gray.format(), PixelFormat::Bgr24);
    EXPECT_EQ(gray.row(1)[3], 190);
    EXPECT_EQ(gray.row(1)[5], 190);
}

TEST(SharpenBitmap, ChecksComeFirstAndChangeNothing) {
    const struct {
        int width, height;
        float alpha;
        const char* message;
    } cases[] = {
        {2, 100, 2.0f, "Bitmap must be at least 3x3"},
        {100, 2, 2.0f, "Bitmap must be at least 3x3"},
        {0, 0, 2.0f, "Bitmap must be at least 3x3"},
        {2, 2, 7.0f, "Bitmap must be at least 3x3"}, // size is checked before alpha
        {3, 3, 1.0f, "Alpha must be >1 and <6"},
        {3, 3, 6.0f, "Alpha must be >1 and <6"},
        {5, 4, -3.0f, "Alpha must be >1 and <6"},
    };
    for (const auto& c : cases) {
        Bitmap bitmap(c.width, c.height, PixelFormat::Gray8);
        for (std::size_t i = 0; i < bitmap.ByteSize(); ++i)
            bitmap.data()[i] = static_cast<std::uint8_t>(i * 7);
        const Bitmap before = bitmap;
        try {
            SharpenBitmap(bitmap, c.alpha);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        EXPECT_EQ(bitmap, before) << c.message;
    }
}

TEST(SharpenBitmap, OtherStrengthsKeepFlatAreas) {
    for (float alpha : {1.5f, 2.0f, 3.0f, 5.9f}) {
        Bitmap bitmap(5, 5);
        for (std::size_t i = 0; i < bitmap.ByteSize(); ++i)
            bitmap.data()[i] = 77;
        const Bitmap before = bitmap;
        SharpenBitmap(bitmap, alpha);
        for (std::size_t i = 0; i < bitmap.ByteSize(); ++i)
            EXPECT_NEAR(bitmap.data()[i], before.data()[i], 1) << alpha;
    }
}

} // namespace
} // namespace pictoraft
