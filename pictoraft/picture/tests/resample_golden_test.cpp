// The resampler's bytes are fixed by its single-precision rules, so every build (Linux,
// 64- and 32-bit Windows) must produce the same pictures. The digests were recorded
// from the scalar reference.
#include "pictoraft/picture/resample.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace pictoraft {
namespace {

std::uint64_t Digest(const Bitmap& bitmap) {
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (std::size_t i = 0; i < bitmap.ByteSize(); ++i)
        hash = (hash ^ bitmap.data()[i]) * 1099511628211ull;
    return hash;
}

// Raw generator output only: distributions differ between standard libraries.
Bitmap Noise(int width, int height) {
    std::mt19937 random(20240601);
    Bitmap bitmap(width, height);
    for (std::size_t i = 0; i < bitmap.ByteSize(); ++i)
        bitmap.data()[i] = static_cast<std::uint8_t>(random() >> 24);
    return bitmap;
}

TEST(ResampleGolden, SameBytesOnEveryBuild) {
    const struct {
        int width, height;
        std::uint64_t digests[kResampleFilterCount];
    } cases[] = {
        {20,
         15,
         {4553544073204651907ull, 6822032457631464860ull, 15202129412746360959ull,
          7641874027482676882ull, 13238314794224095213ull, 15827425409420080611ull,
          13597469752958148379ull, 6261208460322289928ull}},
        {131,
         67,
         {11351088116188411306ull, 1344868459167403505ull, 12587674098037674223ull,
          15813223419894018542ull, 17016845808916258957ull, 4195885525599645089ull,
          5508384518001212017ull, 10564380361444065942ull}},
    };
    for (const auto& c : cases)
        for (int filter = kFilterNone; filter < kResampleFilterCount; ++filter) {
            Bitmap source = Noise(53, 41);
            Bitmap destination(c.width, c.height);
            ResampleBitmap(source, destination, filter);
            EXPECT_EQ(Digest(destination), c.digests[filter])
                << kResampleFilters[filter].name << " -> " << c.width << "x" << c.height;
        }
}

} // namespace
} // namespace pictoraft
