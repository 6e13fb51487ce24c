#include "pictoraft/picture/sharpen_row.h"

#include <algorithm>
#include <cstring>

#include <emmintrin.h>

namespace pictoraft::sharpening {

namespace {

// (factor * v + 32767) >> 16 for sixteen-bit lanes, with factor = high * 65536 + low:
// the high part contributes high * v exactly, and the low product's rounding carry is
// set when its low half is 32769 or more.
__m128i ScaledRounded(__m128i v, __m128i low, __m128i high) {
    const __m128i productLow = _mm_mullo_epi16(v, low);
    const __m128i productHigh = _mm_mulhi_epu16(v, low);
    const __m128i carry =
        _mm_cmpgt_epi16(_mm_xor_si128(productLow, _mm_set1_epi16(-32768)), _mm_setzero_si128());
    return _mm_sub_epi16(_mm_add_epi16(productHigh, _mm_mullo_epi16(v, high)), carry);
}

std::uint8_t SharpenedByte(const std::uint8_t* above, const std::uint8_t* row,
                           const std::uint8_t* below, std::size_t b, FixedFactors factors) {
    const std::uint32_t centre = row[b];
    const std::uint32_t cross = above[b] + row[b - 3] + centre + row[b + 3] + below[b];
    const std::int32_t value = static_cast<std::int32_t>((factors.centre * centre + 32767) >> 16) -
                               static_cast<std::int32_t>((factors.cross * cross + 32767) >> 16);
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

__m128i Load(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

} // namespace

void SharpenRowScalar(const std::uint8_t* above, const std::uint8_t* row, const std::uint8_t* below,
                      std::size_t rowBytes, FixedFactors factors, std::uint8_t* out) {
    std::memcpy(out, row, 3);
    std::memcpy(out + rowBytes - 3, row + rowBytes - 3, 3);
    for (std::size_t b = 3; b + 3 < rowBytes; ++b)
        out[b] = SharpenedByte(above, row, below, b, factors);
}

void SharpenRowSse2(const std::uint8_t* above, const std::uint8_t* row, const std::uint8_t* below,
                    std::size_t rowBytes, FixedFactors factors, std::uint8_t* out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i centreLow = _mm_set1_epi16(static_cast<short>(factors.centre & 0xFFFF));
    const __m128i centreHigh = _mm_set1_epi16(static_cast<short>(factors.centre >> 16));
    const __m128i crossLow = _mm_set1_epi16(static_cast<short>(factors.cross & 0xFFFF));
    const __m128i crossHigh = _mm_set1_epi16(static_cast<short>(factors.cross >> 16));
    std::size_t b = 3;
    for (; b + 3 + 16 <= rowBytes; b += 16) {
        const __m128i up = Load(above + b), left = Load(row + b - 3), centre = Load(row + b),
                      right = Load(row + b + 3), down = Load(below + b);
        __m128i halves[2];
        for (int half = 0; half < 2; ++half) {
            const auto widen = [&](__m128i v) {
                return half == 0 ? _mm_unpacklo_epi8(v, zero) : _mm_unpackhi_epi8(v, zero);
            };
            const __m128i c = widen(centre);
            const __m128i cross = _mm_add_epi16(_mm_add_epi16(_mm_add_epi16(widen(up), widen(left)),
                                                              _mm_add_epi16(c, widen(right))),
                                                widen(down));
            halves[half] = _mm_sub_epi16(ScaledRounded(c, centreLow, centreHigh),
                                         ScaledRounded(cross, crossLow, crossHigh));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + b),
                         _mm_packus_epi16(halves[0], halves[1]));
    }
    for (; b + 3 < rowBytes; ++b)
        out[b] = SharpenedByte(above, row, below, b, factors);
    std::memcpy(out, row, 3);
    std::memcpy(out + rowBytes - 3, row + rowBytes - 3, 3);
}

} // namespace pictoraft::sharpening
