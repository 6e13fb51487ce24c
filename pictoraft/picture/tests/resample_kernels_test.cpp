#include "pictoraft/picture/resample.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pictoraft {
namespace {

TEST(ResampleFilters, TableRowsInOrder) {
    const struct {
        const char* name;
        float support;
    } expected[] = {{"None", 0.0f}, {"Box", 0.5f},      {"Triangle", 1.0f}, {"Hermite", 1.0f},
                    {"Bell", 1.5f}, {"B-Spline", 2.0f}, {"Lanczos3", 3.0f}, {"Mitchell", 2.0f}};
    for (int i = 0; i < resampleFilterCount; ++i) {
        EXPECT_EQ(resampleFilters[i].name, expected[i].name) << i;
        EXPECT_EQ(resampleFilters[i].support, expected[i].support) << i;
        EXPECT_EQ(resampleFilters[i].kernel == nullptr, i == filterNone) << i;
    }
}

TEST(ResampleFilters, KernelValues) {
    const struct {
        int filter;
        float x;
        float weight;
    } cases[] = {
        // Box is one on (-0.5, 0.5]: the signed edges differ.
        {filterBox, 0.0f, 1.0f},
        {filterBox, 0.5f, 1.0f},
        {filterBox, -0.5f, 0.0f},
        {filterBox, -0.49f, 1.0f},
        {filterBox, 0.51f, 0.0f},
        {filterTriangle, 0.0f, 1.0f},
        {filterTriangle, -0.25f, 0.75f},
        {filterTriangle, 0.5f, 0.5f},
        {filterTriangle, 1.0f, 0.0f},
        {filterHermite, 0.0f, 1.0f},
        {filterHermite, 0.5f, 0.5f},
        {filterHermite, -0.25f, 0.84375f},
        {filterHermite, 1.0f, 0.0f},
        {filterBell, 0.0f, 0.75f},
        {filterBell, 0.25f, 0.6875f},
        {filterBell, -0.5f, 0.5f},
        {filterBell, 1.0f, 0.125f},
        {filterBell, 1.5f, 0.0f},
        {filterBSpline, 0.0f, 2.0f / 3.0f},
        {filterBSpline, 1.0f, 1.0f / 6.0f},
        {filterBSpline, -1.5f, 0.125f / 6.0f},
        {filterBSpline, 2.0f, 0.0f},
        {filterLanczos3, 0.0f, 1.0f},
        {filterLanczos3, 3.0f, 0.0f},
        {filterLanczos3, -3.5f, 0.0f},
        {filterMitchell, 0.0f, (16.0f / 3.0f) / 6.0f},
        {filterMitchell, 2.0f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resampleFilters[c.filter].kernel(c.x), c.weight)
            << resampleFilters[c.filter].name << " at " << c.x;
}

TEST(ResampleFilters, KernelValuesNearTheClosedForm) {
    const double pi = 3.14159265358979323846;
    const auto sinc = [pi](double u) { return u == 0 ? 1.0 : std::sin(pi * u) / (pi * u); };
    const struct {
        int filter;
        float x;
        double weight;
    } cases[] = {
        {filterLanczos3, 0.5f, sinc(0.5) * sinc(0.5 / 3)},
        {filterLanczos3, -1.5f, sinc(1.5) * sinc(0.5)},
        {filterLanczos3, 2.5f, sinc(2.5) * sinc(2.5 / 3)},
        {filterLanczos3, 1.0f, 0.0},
        {filterMitchell, 0.5f, (7 * 0.125 - 12 * 0.25 + 16.0 / 3) / 6},
        {filterMitchell, -1.0f, (-(7.0 / 3) + 12 - 20 + 32.0 / 3) / 6},
        {filterMitchell, 1.5f, (-(7.0 / 3) * 3.375 + 12 * 2.25 - 30 + 32.0 / 3) / 6},
        {filterBSpline, 0.5f, 0.5 * 0.125 - 0.25 + 2.0 / 3},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(resampleFilters[c.filter].kernel(c.x), c.weight, 1e-6)
            << resampleFilters[c.filter].name << " at " << c.x;
}

TEST(ResampleFilters, KernelsAreSymmetricExceptBox) {
    for (int f = filterTriangle; f < resampleFilterCount; ++f)
        for (float x = 0.0f; x < 3.5f; x += 0.0625f)
            EXPECT_EQ(resampleFilters[f].kernel(x), resampleFilters[f].kernel(-x))
                << resampleFilters[f].name << " at " << x;
}

} // namespace
} // namespace pictoraft
