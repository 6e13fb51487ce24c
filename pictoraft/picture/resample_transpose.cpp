// Moving strips of rows in and out of the lane-per-row layout of the horizontal pass.
#include "pictoraft/picture/resample_simd.h"

#include <emmintrin.h>

namespace pictoraft::resample {

namespace {

// Transposes a 16 x 16 block of bytes: four rounds of interleaving vectors k and k + 8
// move every byte from (vector, position) to (position, vector).
void Transpose16x16(__m128i (&block)[16]) {
    for (int round = 0; round < 4; ++round) {
        __m128i mixed[16];
        for (int k = 0; k < 8; ++k) {
            mixed[2 * k] = _mm_unpacklo_epi8(block[k], block[k + 8]);
            mixed[2 * k + 1] = _mm_unpackhi_epi8(block[k], block[k + 8]);
        }
        for (int k = 0; k < 16; ++k)
            block[k] = mixed[k];
    }
}

} // namespace

static_assert(kStripRows == 16, "the strip transposition works on 16 x 16 blocks");

void TransposeIntoStrip(const std::uint8_t* const* rows, std::size_t rowBytes,
                        std::uint8_t* strip) {
    std::size_t b = 0;
    for (; b + 16 <= rowBytes; b += 16) {
        __m128i block[16];
        for (int r = 0; r < 16; ++r)
            block[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[r] + b));
        Transpose16x16(block);
        for (int k = 0; k < 16; ++k)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(strip + (b + k) * 16), block[k]);
    }
    for (; b < rowBytes; ++b)
        for (int r = 0; r < 16; ++r)
            strip[b * 16 + r] = rows[r][b];
}

void TransposeFromStrip(const std::uint8_t* strip, std::size_t rowBytes, int rowCount,
                        std::uint8_t* const* rows) {
    std::size_t b = 0;
    for (; b + 16 <= rowBytes; b += 16) {
        __m128i block[16];
        for (int k = 0; k < 16; ++k)
            block[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(strip + (b + k) * 16));
        Transpose16x16(block);
        for (int r = 0; r < rowCount; ++r)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(rows[r] + b), block[r]);
    }
    for (; b < rowBytes; ++b)
        for (int r = 0; r < rowCount; ++r)
            rows[r][b] = strip[b * 16 + r];
}

} // namespace pictoraft::resample
