// The vector row must give the scalar row's bytes for every strength and row length.
#include "pictoraft/picture/sharpen_row.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace pictoraft::sharpening {
namespace {

FixedFactors FactorsFor(float alpha) {
    const float beta = (alpha - 1.0f) / 5.0f;
    return {static_cast<std::uint32_t>(std::nearbyint(double(alpha) * 65536.0)),
            static_cast<std::uint32_t>(std::nearbyint(double(beta) * 65536.0))};
}

TEST(SharpenRow, VectorRowMatchesScalarRow) {
    std::mt19937 random(17);
    // The extremes: just above 1 the cross factor is 0, just below 6 it is 65536.
    const float strengths[] = {std::nextafter(1.0f, 2.0f), 1.3f, 2.0f, 3.7f, 5.5f,
                               std::nextafter(6.0f, 0.0f)};
    ASSERT_EQ(FactorsFor(strengths[0]).cross, 0u);
    ASSERT_EQ(FactorsFor(strengths[5]).cross, 65536u);
    for (float alpha : strengths)
        for (std::size_t pixels = 3; pixels <= 40; ++pixels)
            for (int round = 0; round < 4; ++round) {
                const std::size_t bytes = 3 * pixels;
                std::vector<std::uint8_t> above(bytes), row(bytes), below(bytes);
                for (auto* line : {&above, &row, &below})
                    for (auto& byte : *line)
                        // Mostly extremes, so clamping and carries are exercised.
                        byte = round == 0 ? static_cast<std::uint8_t>(random())
                                          : static_cast<std::uint8_t>((random() & 1) * 255);
                std::vector<std::uint8_t> scalar(bytes, 1), vector(bytes, 2);
                SharpenRowScalar(above.data(), row.data(), below.data(), bytes, FactorsFor(alpha),
                                 scalar.data());
                SharpenRowSse2(above.data(), row.data(), below.data(), bytes, FactorsFor(alpha),
                               vector.data());
                ASSERT_EQ(vector, scalar) << "alpha " << alpha << ", " << pixels << " pixels";
            }
}

} // namespace
} // namespace pictoraft::sharpening
