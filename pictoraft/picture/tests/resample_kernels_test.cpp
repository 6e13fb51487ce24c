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
    for (int i = 0; i < kResampleFilterCount; ++i) {
        EXPECT_EQ(kResampleFilters[i].name, expected[i].name) << i;
        EXPECT_EQ(kResampleFilters[i].support, expected[i].support) << i;
        EXPECT_EQ(kResampleFilters[i].kernel == nullptr, i == kFilterNone) << i;
    }
}

TEST(ResampleFilters, KernelValues) {
    const struct {
        int filter;
        float x;
        float weight;
    } cases[] = {
        // Box is one on (-0.5, 0.5]: the signed edges differ.
        {kFilterBox, 0.0f, 1.0f},
        {kFilterBox, 0.5f, 1.0f},
        {kFilterBox, -0.5f, 0.0f},
        {kFilterBox, -0.49f, 1.0f},
        {kFilterBox, 0.51f, 0.0f},
        {kFilterTriangle, 0.0f, 1.0f},
        {kFilterTriangle, -0.25f, 0.75f},
        {kFilterTriangle, 0.5f, 0.5f},
        {kFilterTriangle, 1.0f, 0.0f},
        {kFilterHermite, 0.0f, 1.0f},
        {kFilterHermite, 0.5f, 0.5f},
        {kFilterHermite, -0.25f, 0.84375f},
        {kFilterHermite, 1.0f, 0.0f},
        {kFilterBell, 0.0f, 0.75f},
        {kFilterBell, 0.25f, 0.6875f},
        {kFilterBell, -0.5f, 0.5f},
        {kFilterBell, 1.0f, 0.125f},
        {kFilterBell, 1.5f, 0.0f},
        {kFilterBSpline, 0.0f, 2.0f / 3.0f},
        {kFilterBSpline, 1.0f, 1.0f / 6.0f},
        {kFilterBSpline, -1.5f, 0.125f / 6.0f},
        {kFilterBSpline, 2.0f, 0.0f},
        {kFilterLanczos3, 0.0f, 1.0f},
        {kFilterLanczos3, 3.0f, 0.0f},
        {kFilterLanczos3, -3.5f, 0.0f},
        {kFilterMitchell, 0.0f, (16.0f / 3.0f) / 6.0f},
        {kFilterMitchell, 2.0f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kResampleFilters[c.filter].kernel(c.x), c.weight)
            << kResampleFilters[c.filter].name << " at " << c.x;
}

TEST(ResampleFilters, KernelValuesNearTheClosedForm) {
    const double pi = 3.14159265358979323846;
    const auto sinc = [pi](double u) { return u == 0 ? 1.0 : std::sin(pi * u) / (pi * u); };
    const struct {
        int filter;
        float x;
        double weight;
    } cases[] = {
        {kFilterLanczos3, 0.5f, sinc(0.5) * sinc(0.5 / 3)},
        {kFilterLanczos3, -1.5f, sinc(1.5) * sinc(0.5)},
        {kFilterLanczos3, 2.5f, sinc(2.5) * sinc(2.5 / 3)},
        {kFilterLanczos3, 1.0f, 0.0},
        {kFilterMitchell, 0.5f, (7 * 0.125 - 12 * 0.25 + 16.0 / 3) / 6},
        {kFilterMitchell, -1.0f, (-(7.0 / 3) + 12 - 20 + 32.0 / 3) / 6},
        {kFilterMitchell, 1.5f, (-(7.0 / 3) * 3.375 + 12 * 2.25 - 30 + 32.0 / 3) / 6},
        {kFilterBSpline, 0.5f, 0.5 * 0.125 - 0.25 + 2.0 / 3},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(kResampleFilters[c.filter].kernel(c.x), c.weight, 1e-6)
            << kResampleFilters[c.filter].name << " at " << c.x;
}

TEST(ResampleFilters, KernelsAreSymmetricExceptBox) {
    for (int f = kFilterTriangle; f < kResampleFilterCount; ++f)
        for (float x = 0.0f; x < 3.5f; x += 0.0625f)
            EXPECT_EQ(kResampleFilters[f].kernel(x), kResampleFilters[f].kernel(-x))
                << kResampleFilters[f].name << " at " << x;
}

} // namespace
} // namespace pictoraft
