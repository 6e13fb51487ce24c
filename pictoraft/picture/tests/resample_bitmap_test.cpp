#include "pictoraft/picture/resample.h"

#include "pictoraft/picture/tests/resample_test_pictures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace pictoraft {
namespace {

using test_support::Bgr;
using test_support::FilledPicture;
using test_support::PixelsOfRow;
using test_support::RandomPicture;
using test_support::RowOf;

std::vector<Bgr> ResampledRow(const std::vector<Bgr>& source, int width, int filter) {
    Bitmap bitmap = RowOf(source);
    Bitmap destination(width, 1);
    ResampleBitmap(bitmap, destination, filter);
    return PixelsOfRow(destination, 0);
}

TEST(ResampleBitmap, OneRowCases) {
    const Bgr black{0, 0, 0}, white{255, 255, 255};
    const struct {
        const char* what;
        int filter;
        std::vector<Bgr> source;
        int width;
        std::vector<Bgr> expected;
    } cases[] = {
        {"Box halfway centre takes the left pixel",
         kFilterBox,
         {{10, 20, 30}, {40, 50, 60}},
         3,
         {{10, 20, 30}, {10, 20, 30}, {40, 50, 60}}},
        {"3 -> 2 reads mirrored position 3 as column 2",
         kFilterTriangle,
         {{0, 0, 0}, {100, 40, 8}, {200, 80, 16}},
         2,
         {{50, 20, 4}, {175, 70, 14}}},
        {"halves round to even",
         kFilterTriangle,
         {{2, 3, 0}, {3, 4, 5}},
         3,
         {{2, 3, 0}, {2, 4, 2}, {3, 4, 5}}},
        // At the dark foot of the step the sum is negative, at the bright shoulder above
        // 255: both are clamped, not wrapped.
        {"negative lobes are clamped",
         kFilterLanczos3,
         {black, black, black, white, white, white},
         11,
         {}},
        {"one pixel wide enlarged",
         kFilterTriangle,
         {{0, 100, 200}},
         3,
         {{0, 100, 200}, {0, 100, 200}, {0, 100, 200}}},
        {"plain stretch repeats pixels",
         kFilterNone,
         {{1, 2, 3}, {4, 5, 6}},
         4,
         {{1, 2, 3}, {1, 2, 3}, {4, 5, 6}, {4, 5, 6}}},
        {"plain stretch drops pixels",
         kFilterNone,
         {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}},
         2,
         {{2, 2, 2}, {4, 4, 4}}},
    };
    for (const auto& c : cases) {
        const auto result = ResampledRow(c.source, c.width, c.filter);
        if (c.expected.empty()) {
            ASSERT_EQ(result.size(), 11u);
            EXPECT_EQ(result[3], black) << c.what;
            EXPECT_EQ(result[7], white) << c.what;
        } else {
            EXPECT_EQ(result, c.expected) << c.what;
        }
    }
}

TEST(ResampleBitmap, SameSizeIsIdentityForTriangleHermiteBox) {
    std::mt19937 random(7);
    const Bitmap source = RandomPicture(37, 23, random);
    for (int filter : {kFilterBox, kFilterTriangle, kFilterHermite, kFilterNone}) {
        Bitmap input = source;
        Bitmap destination(37, 23);
        ResampleBitmap(input, destination, filter);
        EXPECT_EQ(destination, source) << kResampleFilters[filter].name;
    }
}

int LargestDifference(const Bitmap& bitmap, std::uint8_t value) {
    int largest = 0;
    for (std::size_t i = 0; i < bitmap.ByteSize(); ++i)
        largest = std::max(largest, std::abs(int(bitmap.data()[i]) - value));
    return largest;
}

// With unnormalised weights a flat picture stays flat where the kernel's weights at
// whole-pixel spacing add up to 1: same size and enlargements with every kernel but
// Lanczos3, whose weights come close to 1 without reaching it.
TEST(ResampleBitmap, ConstantStaysConstantWhenEnlarging) {
    const int lanczosDrift = 3; // about 1% of the value
    const struct { int width, height; } sources[] = {{1, 1}, {2, 3}, {5, 4}, {17, 9}};
    const struct { int width, height; } sizes[] = {{1, 1}, {5, 5}, {17, 9}, {40, 33}, {64, 3}};
    for (int filter = kFilterNone; filter < kResampleFilterCount; ++filter)
        for (const auto& s : sources)
            for (const auto& d : sizes) {
                if (d.width < s.width || d.height < s.height) continue;
                for (std::uint8_t value : {0, 1, 127, 200, 255}) {
                    Bitmap source = FilledPicture(s.width, s.height, value);
                    Bitmap destination(d.width, d.height);
                    ResampleBitmap(source, destination, filter);
                    EXPECT_LE(LargestDifference(destination, value),
                              filter == kFilterLanczos3 ? lanczosDrift : 0)
                        << kResampleFilters[filter].name << " " << s.width << "x" << s.height
                        << " -> " << d.width << "x" << d.height << " value " << int(value);
                }
            }
}

// The vertical pass reads only the work bitmap, so a bitmap may be its own destination.
TEST(ResampleBitmap, SourceMayBeItsOwnDestination) {
    std::mt19937 random(8);
    const Bitmap original = RandomPicture(21, 13, random);
    for (int filter = kFilterNone; filter < kResampleFilterCount; ++filter) {
        Bitmap separate = original, destination(21, 13);
        ResampleBitmap(separate, destination, filter);
        Bitmap same = original;
        ResampleBitmap(same, same, filter);
        EXPECT_EQ(same, destination) << kResampleFilters[filter].name;
    }
}

// A Box reduction whose window covers 2 or 3 source pixels with weight 0.4 each shows
// that: a flat 100 becomes 80 or 120.
TEST(ResampleBitmap, BoxReductionShowsUnnormalisedSteps) {
    Bitmap source = FilledPicture(11, 1, 100);
    Bitmap destination(5, 1);
    ResampleBitmap(source, destination, kFilterBox);
    std::vector<int> values;
    for (const Bgr& p : PixelsOfRow(destination, 0))
        values.push_back(p.blue);
    EXPECT_THAT(values, ::testing::Each(::testing::AnyOf(80, 120)));
    EXPECT_THAT(values, ::testing::Contains(80));
    EXPECT_THAT(values, ::testing::Contains(120));
}

TEST(ResampleBitmap, GraySourceIsConvertedFirst) {
    std::mt19937 random(3);
    Bitmap gray = RandomPicture(9, 7, random, PixelFormat::Gray8);
    Bitmap wide = gray;
    wide.ToBgr24();
    for (int filter = kFilterNone; filter < kResampleFilterCount; ++filter) {
        Bitmap fromGray = gray, fromWide = wide;
        Bitmap a(4, 11, PixelFormat::Gray8), b(4, 11);
        ResampleBitmap(fromGray, a, filter);
        ResampleBitmap(fromWide, b, filter);
        EXPECT_EQ(fromGray.format(), PixelFormat::Bgr24);
        EXPECT_EQ(a, b) << kResampleFilters[filter].name;
    }
}

TEST(ResampleBitmap, ErrorsLeaveTheDestinationAlone) {
    const struct {
        int sourceWidth, sourceHeight, width, height, filter;
        const char* message;
    } cases[] = {
        {0, 5, 4, 4, kFilterBSpline, "Source bitmap too small"},
        {5, 0, 4, 4, kFilterNone, "Source bitmap too small"},
        {0, 0, 0, 0, kFilterBSpline, "Source bitmap too small"},
        {8, 8, 1, 4, kFilterMitchell, "Division by zero"},
        {8, 8, 4, 1, kFilterBox, "Division by zero"},
        {8, 8, 0, 4, kFilterBox, "Destination bitmap too small"},
        {8, 8, 4, 4, 8, "Filter index out of range"},
        {8, 8, 4, 4, -1, "Filter index out of range"},
    };
    for (const auto& c : cases) {
        Bitmap source = FilledPicture(c.sourceWidth, c.sourceHeight, 50);
        Bitmap destination = FilledPicture(c.width, c.height, 9);
        const Bitmap before = destination;
        try {
            ResampleBitmap(source, destination, c.filter);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        EXPECT_EQ(destination, before) << c.message;
    }
    Bitmap source(8, 8);
    Bitmap narrow(1, 4), empty(0, 3);
    EXPECT_THROW(ResampleBitmap(source, narrow, kFilterLanczos3), std::domain_error);
    EXPECT_THROW(ResampleBitmap(source, empty, kFilterBox), std::invalid_argument);
}

TEST(ResampleBitmap, SinglePixelSidesAgainstSinglePixelSources) {
    for (int filter = kFilterNone; filter < kResampleFilterCount; ++filter) {
        Bitmap source = RowOf({{9, 8, 7}});
        Bitmap destination(1, 1);
        ResampleBitmap(source, destination, filter);
        EXPECT_EQ(PixelsOfRow(destination, 0), (std::vector<Bgr>{{9, 8, 7}}))
            << kResampleFilters[filter].name;
    }
}

} // namespace
} // namespace pictoraft
