#include "pictoraft/batch/new_size.h"

#include <gtest/gtest.h>

#include <climits>

namespace pictoraft {
namespace {

TEST(MulDiv, RoundsHalvesAwayFromZeroThroughA64BitProduct) {
    const struct {
        int number, numerator, denominator, expected;
    } cases[] = {
        {2000, 640, 3000, 427},           // 426.67
        {500, 333, 1000, 167},            // 166.5
        {1, 320, 5000, 0},                // 0.064
        {1, 1, 2, 1},                     // 0.5
        {-1, 1, 2, -1},                   // -0.5
        {3, 1, -2, -2},                   // -1.5
        {-3, -1, 2, 2},                   // 1.5
        {5, 2, 4, 3},                     // 2.5
        {7, 1, 3, 2},                     // 2.33
        {8, 1, 3, 3},                     // 2.67
        {100000, 100000, 100000, 100000}, // product beyond 32 bits
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MAX, 2, 1, -1}, // does not fit
        {5, 5, 0, -1},       // no divisor
        {0, 5, 7, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(PlanResize, ShrinksTheLongerSideToTheTarget) {
    const struct {
        PictureSize source;
        int target;
        PictureSize expected;
    } cases[] = {
        {{3000, 2000}, 640, {640, 427}}, {{2000, 3000}, 640, {427, 640}},
        {{1000, 1000}, 640, {640, 640}}, {{1000, 500}, 333, {333, 167}},
        {{641, 480}, 640, {640, 479}},
    };
    for (const auto& c : cases) {
        const auto plan = PlanResize(c.source, c.target);
        EXPECT_TRUE(plan.resize);
        EXPECT_EQ(plan.size, c.expected)
            << c.source.width << "x" << c.source.height << " at " << c.target;
    }
}

TEST(PlanResize, CopiesWhenNoResizeIsAskedOrThePictureFits) {
    const struct {
        PictureSize source;
        int target;
    } cases[] = {
        {{640, 480}, 640}, {{600, 400}, 640}, {{3000, 2000}, 0}, {{1, 1}, 35}, {{0, 0}, 0}};
    for (const auto& c : cases) {
        const auto plan = PlanResize(c.source, c.target);
        EXPECT_FALSE(plan.resize);
        EXPECT_EQ(plan.size, c.source);
    }
}

TEST(PlanResize, RefusesASideOfZeroPixelsAndNegativeTargets) {
    EXPECT_THROW(PlanResize({5000, 1}, 320), ResizeError);
    EXPECT_THROW(PlanResize({1, 5000}, 320), ResizeError);
    EXPECT_THROW(PlanResize({5000, 2}, 320), ResizeError);
    EXPECT_THROW(PlanResize({100, 100}, -5), ResizeError);
}

} // namespace
} // namespace pictoraft
