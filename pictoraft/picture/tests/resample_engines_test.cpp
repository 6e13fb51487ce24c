// Every engine must give the scalar reference's bytes.
#include "pictoraft/picture/resample.h"
#include "pictoraft/picture/resample_passes.h"

#include "pictoraft/picture/tests/resample_test_pictures.h"

#include <gtest/gtest.h>

namespace pictoraft::resample {
namespace {

using pictoraft::test_support::RandomPicture;

Bitmap Resampled(Engine engine, const Bitmap& source, int width, int height, int filter) {
    Bitmap input = source;
    Bitmap destination(width, height);
    ResampleWithEngine(engine, input, destination, filter);
    return destination;
}

TEST(ResampleEngines, ScalarAndSseAreAlwaysThere) {
    const auto engines = AvailableEngines();
    ASSERT_GE(engines.size(), 2u);
    EXPECT_EQ(engines[0], Engine::Scalar);
    EXPECT_EQ(engines[1], Engine::Sse2);
}

TEST(ResampleEngines, AllEnginesGiveTheReferenceBytes) {
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> side(1, 70);
    const auto engines = AvailableEngines();
    for (int round = 0; round < 60; ++round) {
        const int sourceWidth = side(random), sourceHeight = side(random);
        int width = side(random), height = side(random);
        // A side of 1 against a longer source side cannot be resampled.
        if (width == 1 && sourceWidth > 1) width = 2;
        if (height == 1 && sourceHeight > 1) height = 2;
        const Bitmap source = RandomPicture(sourceWidth, sourceHeight, random);
        for (int filter = kFilterBox; filter < kResampleFilterCount; ++filter) {
            const Bitmap reference = Resampled(Engine::Scalar, source, width, height, filter);
            for (Engine engine : engines)
                ASSERT_EQ(Resampled(engine, source, width, height, filter), reference)
                    << EngineName(engine) << " " << kResampleFilters[filter].name << " "
                    << sourceWidth << "x" << sourceHeight << " -> " << width << "x" << height;
        }
    }
}

TEST(ResampleEngines, LargerReductionsAndEnlargements) {
    std::mt19937 random(99);
    const Bitmap source = RandomPicture(301, 203, random);
    const struct {
        int width, height;
    } sizes[] = {{64, 43}, {97, 201}, {640, 427}, {301, 203}, {11, 7}};
    for (const auto& size : sizes)
        for (int filter = kFilterBox; filter < kResampleFilterCount; ++filter) {
            const Bitmap reference =
                Resampled(Engine::Scalar, source, size.width, size.height, filter);
            for (Engine engine : AvailableEngines())
                ASSERT_EQ(Resampled(engine, source, size.width, size.height, filter), reference)
                    << EngineName(engine) << " " << kResampleFilters[filter].name << " -> "
                    << size.width << "x" << size.height;
        }
}

// The passes work on any range of lines, so callers may split a picture between them.
TEST(ResampleEngines, PassesOverLineRangesMatchOnePass) {
    std::mt19937 random(5);
    const Bitmap source = RandomPicture(90, 50, random);
    const ContributionLists columns(kResampleFilters[kFilterLanczos3], 90, 33);
    const ContributionLists rows(kResampleFilters[kFilterLanczos3], 50, 21);
    for (Engine engine : AvailableEngines()) {
        Bitmap whole(33, 50), split(33, 50);
        HorizontalPass(engine, source, whole, columns, 0, 50);
        HorizontalPass(engine, source, split, columns, 0, 19);
        HorizontalPass(engine, source, split, columns, 19, 50);
        EXPECT_EQ(split, whole) << EngineName(engine);

        Bitmap wholeOut(33, 21), splitOut(33, 21);
        VerticalPass(engine, whole, wholeOut, rows, 0, 21);
        VerticalPass(engine, whole, splitOut, rows, 0, 4);
        VerticalPass(engine, whole, splitOut, rows, 4, 21);
        EXPECT_EQ(splitOut, wholeOut) << EngineName(engine);
    }
}

} // namespace
} // namespace pictoraft::resample
