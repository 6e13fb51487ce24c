#include "pictoraft/picture/resample_contributions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace pictoraft::resample {
namespace {

using Entries = std::vector<std::pair<int, float>>;

Entries EntriesOf(const ContributionLists& lists, int index) {
    Entries entries;
    for (const Contribution& c : lists[index])
        entries.emplace_back(c.sourceIndex, c.weight);
    return entries;
}

TEST(AxisScale, MapsFirstAndLastPixelsOntoEachOther) {
    const struct {
        int source, destination;
        float scale;
    } cases[] = {{3, 2, 0.5f}, {2, 3, 2.0f}, {1, 5, 5.0f},
                 {1, 1, 1.0f}, {7, 7, 1.0f}, {5, 1, 0.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(AxisScale(c.source, c.destination), c.scale)
            << c.source << " -> " << c.destination;
}

TEST(ContributionLists, KnownLists) {
    const float half = 0.5f;
    const float bSplineAtHalf = 0.5f * (half * half * half) - half * half + 2.0f / 3.0f;
    const struct {
        int filter, source, destination, index;
        Entries entries;
    } cases[] = {
        // Reduction 3 -> 2: column 1 is centred on source 2; position 3 mirrors onto 2,
        // and on the left position -1 mirrors onto 1 (the edge pixel is not repeated).
        {kFilterTriangle, 3, 2, 0, {{1, 0.25f}, {0, 0.5f}, {1, 0.25f}}},
        {kFilterTriangle, 3, 2, 1, {{1, 0.25f}, {2, 0.5f}, {2, 0.25f}}},
        // Box enlargement 2 -> 3: the halfway centre takes the left pixel only.
        {kFilterBox, 2, 3, 0, {{0, 1.0f}}},
        {kFilterBox, 2, 3, 1, {{0, 1.0f}}},
        {kFilterBox, 2, 3, 2, {{1, 1.0f}}},
        // Same size: one entry of weight 1 on the pixel itself.
        {kFilterHermite, 4, 4, 2, {{2, 1.0f}}},
        {kFilterTriangle, 2, 3, 1, {{0, 0.5f}, {1, 0.5f}}},
        // Enlargement weights are the kernel at whole distances.
        {kFilterBSpline, 2, 3, 0, {{1, 1.0f / 6.0f}, {0, 2.0f / 3.0f}, {1, 1.0f / 6.0f}}},
        {kFilterBell, 2, 5, 0, {{1, 0.125f}, {0, 0.75f}, {1, 0.125f}}},
        // A reach wider than the source: position -3 mirrors to 3, outside a 3-pixel
        // source, and is held at its last pixel.
        {kFilterBSpline,
         3,
         2,
         0,
         {{2, 0.125f / 6.0f / 2.0f},
          {2, 1.0f / 6.0f / 2.0f},
          {1, bSplineAtHalf / 2.0f},
          {0, 2.0f / 3.0f / 2.0f},
          {1, bSplineAtHalf / 2.0f},
          {2, 1.0f / 6.0f / 2.0f},
          {2, 0.125f / 6.0f / 2.0f}}},
    };
    for (const auto& c : cases) {
        const ContributionLists lists(kResampleFilters[c.filter], c.source, c.destination);
        ASSERT_EQ(lists.DestinationSize(), c.destination);
        EXPECT_EQ(EntriesOf(lists, c.index), c.entries)
            << kResampleFilters[c.filter].name << " " << c.source << " -> " << c.destination
            << " at " << c.index;
    }
}

TEST(ContributionLists, ZeroWeightsAreNeverStored) {
    for (int f = kFilterBox; f < kResampleFilterCount; ++f)
        for (int source : {1, 2, 5, 17})
            for (int destination : {2, 3, 9, 40}) {
                const ContributionLists lists(kResampleFilters[f], source, destination);
                for (int i = 0; i < destination; ++i)
                    for (const Contribution& c : lists[i])
                        EXPECT_NE(c.weight, 0.0f);
            }
}

TEST(ContributionLists, IndicesStayInsideTheSource) {
    for (int f = kFilterBox; f < kResampleFilterCount; ++f)
        for (int source = 1; source <= 9; ++source)
            for (int destination = 2; destination <= 12; ++destination) {
                const ContributionLists lists(kResampleFilters[f], source, destination);
                for (int i = 0; i < destination; ++i)
                    for (const Contribution& c : lists[i]) {
                        EXPECT_GE(c.sourceIndex, 0);
                        EXPECT_LT(c.sourceIndex, source);
                    }
            }
}

TEST(ContributionLists, ZeroScaleIsADivisionByZero) {
    EXPECT_THROW(ContributionLists(kResampleFilters[kFilterLanczos3], 10, 1), std::domain_error);
    EXPECT_NO_THROW(ContributionLists(kResampleFilters[kFilterLanczos3], 1, 1));
}

} // namespace
} // namespace pictoraft::resample
