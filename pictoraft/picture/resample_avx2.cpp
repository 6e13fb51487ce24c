// AVX2 kernels: eight single-precision sums per register. Built with -mavx2 and only
// called after the processor was asked whether it has AVX2. No fused multiply-add: the
// product is rounded before it is added, as in the scalar reference.
#include "pictoraft/picture/resample_simd.h"

#include <immintrin.h>

namespace pictoraft::resample {

namespace {

// Eight bytes at in as eight floats.
__m256 Widen8(const std::uint8_t* in) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in));
    return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes));
}

// Clamp to 0..255 first, then round to nearest even (the default rounding mode).
__m256i RoundedInts(__m256 sum) {
    const __m256 clamped =
        _mm256_min_ps(_mm256_max_ps(sum, _mm256_setzero_ps()), _mm256_set1_ps(255.0f));
    return _mm256_cvtps_epi32(clamped);
}

// Sixteen sums (lanes 0..7, 8..15) as sixteen bytes in lane order.
__m128i Narrow16(__m256 first, __m256 second) {
    const __m256i a = RoundedInts(first);
    const __m256i b = RoundedInts(second);
    const __m128i low = _mm_packs_epi32(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
    const __m128i high = _mm_packs_epi32(_mm256_castsi256_si128(b), _mm256_extracti128_si256(b, 1));
    return _mm_packus_epi16(low, high);
}

// Lanes * 8 consecutive output bytes of one vertical-pass row. Eight independent sums
// keep the adder busy while each waits for its previous addition.
template <int Lanes>
void VerticalSums(const std::uint8_t* work, std::size_t stride, const Contribution* list,
                  std::size_t listLength, std::size_t offset, std::uint8_t* out) {
    __m256 sums[Lanes];
    for (auto& sum : sums)
        sum = _mm256_setzero_ps();
    for (std::size_t k = 0; k < listLength; ++k) {
        const __m256 weight = _mm256_set1_ps(list[k].weight);
        const std::uint8_t* in =
            work + static_cast<std::size_t>(list[k].sourceIndex) * stride + offset;
        for (int q = 0; q < Lanes; ++q)
            sums[q] = _mm256_add_ps(sums[q], _mm256_mul_ps(weight, Widen8(in + 8 * q)));
    }
    for (int q = 0; q < Lanes; q += 2)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * q), Narrow16(sums[q], sums[q + 1]));
}

} // namespace

void HorizontalStripAvx2(const std::uint8_t* strip, ListsView columns, std::uint8_t* out) {
    std::size_t begin = 0;
    for (int i = 0; i < columns.count; ++i) {
        const std::size_t end = columns.ends[i];
        __m256 sums[3][2];
        for (auto& channel : sums)
            for (auto& lanes : channel)
                lanes = _mm256_setzero_ps();
        for (std::size_t k = begin; k < end; ++k) {
            const __m256 weight = _mm256_set1_ps(columns.entries[k].weight);
            const std::uint8_t* pixel =
                strip + static_cast<std::size_t>(columns.entries[k].sourceIndex) * 3 * kStripRows;
            for (int channel = 0; channel < 3; ++channel)
                for (int half = 0; half < 2; ++half)
                    sums[channel][half] = _mm256_add_ps(
                        sums[channel][half],
                        _mm256_mul_ps(weight, Widen8(pixel + channel * 16 + half * 8)));
        }
        for (int channel = 0; channel < 3; ++channel)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (3 * i + channel) * 16),
                             Narrow16(sums[channel][0], sums[channel][1]));
        begin = end;
    }
}

void VerticalRowAvx2(const std::uint8_t* work, std::size_t stride, const Contribution* list,
                     std::size_t listLength, std::size_t rowBytes, std::uint8_t* out) {
    std::size_t b = 0;
    for (; b + 64 <= rowBytes; b += 64)
        VerticalSums<8>(work, stride, list, listLength, b, out + b);
    for (; b + 32 <= rowBytes; b += 32)
        VerticalSums<4>(work, stride, list, listLength, b, out + b);
    if (b == rowBytes) return;
    // The last few bytes: a window ending at the row's end, so no load passes it; its
    // first bytes were already written with the same values.
    VerticalSums<4>(work, stride, list, listLength, rowBytes - 32, out + rowBytes - 32);
}

} // namespace pictoraft::resample
