// SSE2 kernels: four single-precision sums per register, the baseline of every build.
#include "pictoraft/picture/resample_simd.h"

#include <emmintrin.h>

namespace pictoraft::resample {

namespace {

// Bytes 0..15 of v as four vectors of four floats.
void Widen(__m128i v, __m128 (&out)[4]) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_unpacklo_epi8(v, zero);
    const __m128i high = _mm_unpackhi_epi8(v, zero);
    out[0] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(low, zero));
    out[1] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(low, zero));
    out[2] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(high, zero));
    out[3] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(high, zero));
}

// Clamp to 0..255 first, then round to nearest even (the default rounding mode).
__m128i RoundedInts(__m128 sum) {
    const __m128 clamped = _mm_min_ps(_mm_max_ps(sum, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    return _mm_cvtps_epi32(clamped);
}

__m128i Narrow(const __m128 (&sums)[4]) {
    const __m128i low = _mm_packs_epi32(RoundedInts(sums[0]), RoundedInts(sums[1]));
    const __m128i high = _mm_packs_epi32(RoundedInts(sums[2]), RoundedInts(sums[3]));
    return _mm_packus_epi16(low, high);
}

// Blocks * 16 consecutive output bytes of one vertical-pass row. Eight independent sums
// keep the adder busy while each waits for its previous addition.
template <int Blocks>
void VerticalSums(const std::uint8_t* work, std::size_t stride, const Contribution* list,
                  std::size_t listLength, std::size_t offset, std::uint8_t* out) {
    __m128 sums[Blocks][4];
    for (auto& block : sums)
        for (auto& sum : block)
            sum = _mm_setzero_ps();
    for (std::size_t k = 0; k < listLength; ++k) {
        const __m128 weight = _mm_set1_ps(list[k].weight);
        const std::uint8_t* in =
            work + static_cast<std::size_t>(list[k].sourceIndex) * stride + offset;
        for (int block = 0; block < Blocks; ++block) {
            __m128 values[4];
            Widen(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * block)), values);
            for (int q = 0; q < 4; ++q)
                sums[block][q] = _mm_add_ps(sums[block][q], _mm_mul_ps(weight, values[q]));
        }
    }
    for (int block = 0; block < Blocks; ++block)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * block), Narrow(sums[block]));
}

} // namespace

void HorizontalStripSse2(const std::uint8_t* strip, ListsView columns, std::uint8_t* out) {
    std::size_t begin = 0;
    for (int i = 0; i < columns.count; ++i) {
        const std::size_t end = columns.ends[i];
        __m128 sums[3][4];
        for (auto& channel : sums)
            for (auto& lanes : channel)
                lanes = _mm_setzero_ps();
        for (std::size_t k = begin; k < end; ++k) {
            const __m128 weight = _mm_set1_ps(columns.entries[k].weight);
            const std::uint8_t* pixel =
                strip + static_cast<std::size_t>(columns.entries[k].sourceIndex) * 3 * kStripRows;
            for (int channel = 0; channel < 3; ++channel) {
                __m128 values[4];
                Widen(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel + channel * 16)),
                      values);
                for (int q = 0; q < 4; ++q)
                    sums[channel][q] = _mm_add_ps(sums[channel][q], _mm_mul_ps(weight, values[q]));
            }
        }
        for (int channel = 0; channel < 3; ++channel)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (3 * i + channel) * 16),
                             Narrow(sums[channel]));
        begin = end;
    }
}

void VerticalRowSse2(const std::uint8_t* work, std::size_t stride, const Contribution* list,
                     std::size_t listLength, std::size_t rowBytes, std::uint8_t* out) {
    std::size_t b = 0;
    for (; b + 32 <= rowBytes; b += 32)
        VerticalSums<2>(work, stride, list, listLength, b, out + b);
    for (; b + 16 <= rowBytes; b += 16)
        VerticalSums<1>(work, stride, list, listLength, b, out + b);
    if (b == rowBytes) return;
    // The last few bytes: a window ending at the row's end, so no load passes it; its
    // first bytes were already written with the same values.
    VerticalSums<1>(work, stride, list, listLength, rowBytes - 16, out + rowBytes - 16);
}

} // namespace pictoraft::resample
