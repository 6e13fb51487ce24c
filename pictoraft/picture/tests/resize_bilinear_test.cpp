#include "pictoraft/picture/resize_bilinear.h"

#include "pictoraft/picture/tests/resample_test_pictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>

namespace pictoraft {
namespace {

using test_support::Bgr;
using test_support::PixelsOfRow;
using test_support::RandomPicture;
using test_support::RowOf;

Bitmap RowsOf(const std::vector<std::vector<Bgr>>& rows) {
    Bitmap bitmap(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        const Bitmap row = RowOf(rows[y]);
        std::copy(row.data(), row.data() + row.ByteSize(), bitmap.row(static_cast<int>(y)));
    }
    return bitmap;
}

Bgr Gray(std::uint8_t value) {
    return {value, value, value};
}

// The stretch written out per pixel exactly as the rule reads, in the arithmetic type T:
// float is the rule; double is what a careless implementation would do.
template <typename T> Bitmap Reference(const Bitmap& source, int width, int height) {
    const T sx = static_cast<T>(width) / static_cast<T>(source.width() - 1);
    const T sy = static_cast<T>(height) / static_cast<T>(source.height() - 1);
    Bitmap result(width, height);
    for (int y = 0; y < height; ++y) {
        const T py = static_cast<T>(y) / sy;
        const int iy = static_cast<int>(py);
        const T wy1 = py - static_cast<T>(iy);
        const T wy0 = 1 - wy1;
        for (int x = 0; x < width; ++x) {
            const T px = static_cast<T>(x) / sx;
            const int ix = static_cast<int>(px);
            const T wx1 = px - static_cast<T>(ix);
            const T wx0 = 1 - wx1;
            for (int c = 0; c < 3; ++c) {
                auto p = [&](int i, int j) {
                    return static_cast<T>(source.row(iy + j)[3 * (ix + i) + c]);
                };
                const T sum = wx0 * wy0 * p(0, 0) + wx1 * wy0 * p(1, 0) + wx0 * wy1 * p(0, 1) +
                              wx1 * wy1 * p(1, 1);
                result.row(y)[3 * x + c] = static_cast<std::uint8_t>(std::nearbyint(sum));
            }
        }
    }
    return result;
}

TEST(ResizeBilinear, SmallCases) {
    const struct {
        const char* what;
        std::vector<std::vector<Bgr>> source;
        int width, height;
        std::vector<std::vector<Bgr>> expected;
    } cases[] = {
        {"halves round to even (2.5 -> 2, 3.5 -> 4, 4.5 -> 4)",
         {{{0, 0, 0}, {5, 7, 9}}, {{0, 0, 0}, {5, 7, 9}}},
         2,
         1,
         {{{0, 0, 0}, {2, 4, 4}}}},
        // The scale is width / (sw - 1): the last source column is never reached.
        {"enlarging blends towards the right and bottom neighbours",
         {{Gray(0), Gray(200)}, {Gray(100), Gray(100)}},
         4,
         2,
         {{Gray(0), Gray(50), Gray(100), Gray(150)}, {Gray(50), Gray(75), Gray(100), Gray(125)}}},
        {"reducing 5 x 3 to 2 x 2 samples columns 0 and 2, rows 0 and 1",
         {{Gray(10), Gray(20), Gray(30), Gray(40), Gray(50)},
          {Gray(60), Gray(70), Gray(80), Gray(90), Gray(100)},
          {Gray(1), Gray(2), Gray(3), Gray(4), Gray(5)}},
         2,
         2,
         {{Gray(10), Gray(30)}, {Gray(60), Gray(80)}}},
        {"one result pixel is the top-left source pixel",
         {{{1, 2, 3}, Gray(9)}, {Gray(9), Gray(9)}},
         1,
         1,
         {{{1, 2, 3}}}},
    };
    for (const auto& c : cases) {
        Bitmap bitmap = RowsOf(c.source);
        ResizeBilinear(bitmap, c.width, c.height);
        ASSERT_EQ(bitmap.width(), c.width) << c.what;
        ASSERT_EQ(bitmap.height(), c.height) << c.what;
        for (int y = 0; y < c.height; ++y)
            EXPECT_EQ(PixelsOfRow(bitmap, y), c.expected[y]) << c.what << ", row " << y;
    }
}

TEST(ResizeBilinear, MatchesTheSinglePrecisionRuleBitForBit) {
    std::mt19937 random(11);
    const struct {
        int sourceWidth, sourceHeight, width, height;
    } cases[] = {
        {1600, 1200, 366, 291}, // a photo stretched to the viewer's first window
        {1200, 1600, 366, 291}, {37, 23, 100, 91}, {2, 2, 5, 7}, {640, 480, 639, 481},
    };
    bool doubleWouldDiffer = false;
    for (const auto& c : cases) {
        const Bitmap source = RandomPicture(c.sourceWidth, c.sourceHeight, random);
        Bitmap bitmap = source;
        ResizeBilinear(bitmap, c.width, c.height);
        EXPECT_EQ(bitmap, Reference<float>(source, c.width, c.height))
            << c.sourceWidth << "x" << c.sourceHeight << " -> " << c.width << "x" << c.height;
        EXPECT_EQ(PixelsOfRow(bitmap, 0)[0], PixelsOfRow(source, 0)[0]);
        doubleWouldDiffer |= bitmap != Reference<double>(source, c.width, c.height);
    }
    // These pictures tell single from double precision, so the comparison above pins it.
    EXPECT_TRUE(doubleWouldDiffer);
}

TEST(ResizeBilinear, GrayPicturesBecome24Bit) {
    std::mt19937 random(3);
    Bitmap gray = RandomPicture(9, 6, random, PixelFormat::Gray8);
    Bitmap colour = gray;
    colour.ToBgr24();
    ResizeBilinear(gray, 4, 5);
    ResizeBilinear(colour, 4, 5);
    EXPECT_EQ(gray.format(), PixelFormat::Bgr24);
    EXPECT_EQ(gray, colour);
}

TEST(ResizeBilinear, FailuresLeaveThePictureAsItWas) {
    std::mt19937 random(5);
    const struct {
        const char* what;
        int sourceWidth, sourceHeight, width, height;
        const char* message;
        bool divisionByZero;
    } cases[] = {
        {"one pixel wide", 1, 50, 366, 291, "Division by zero", true},
        {"one pixel high", 50, 1, 366, 291, "Division by zero", true},
        {"one pixel", 1, 1, 366, 291, "Division by zero", true},
        {"empty", 0, 0, 366, 291, "Source bitmap too small", false},
        {"no result width", 50, 50, 0, 291, "Destination bitmap too small", false},
        {"no result height", 50, 50, 366, 0, "Destination bitmap too small", false},
    };
    for (const auto& c : cases) {
        const Bitmap source = RandomPicture(c.sourceWidth, c.sourceHeight, random);
        Bitmap bitmap = source;
        try {
            ResizeBilinear(bitmap, c.width, c.height);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const std::domain_error& e) {
            EXPECT_TRUE(c.divisionByZero) << c.what;
            EXPECT_STREQ(e.what(), c.message) << c.what;
        } catch (const std::invalid_argument& e) {
            EXPECT_FALSE(c.divisionByZero) << c.what;
            EXPECT_STREQ(e.what(), c.message) << c.what;
        }
        EXPECT_EQ(bitmap, source) << c.what;
    }
}

} // namespace
} // namespace pictoraft
