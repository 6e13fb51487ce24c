// One inner row of the sharpening filter: bytes 3 .. rowBytes - 4 of out from the input
// rows above, current and below; the first and last pixel are copied.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pictoraft::sharpening {

struct FixedFactors {
    std::uint32_t centre; // round(alpha * 65536), at most 6 * 65536
    std::uint32_t cross;  // round(beta * 65536), at most 65536
};

void SharpenRowScalar(const std::uint8_t* above, const std::uint8_t* row, const std::uint8_t* below,
                      std::size_t rowBytes, FixedFactors factors, std::uint8_t* out);
// The same bytes, sixteen at a time.
void SharpenRowSse2(const std::uint8_t* above, const std::uint8_t* row, const std::uint8_t* below,
                    std::size_t rowBytes, FixedFactors factors, std::uint8_t* out);

} // namespace pictoraft::sharpening
