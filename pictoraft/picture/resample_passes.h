// The two passes of the resampler, one implementation per instruction set. All give the
// same bytes: each output value is one single-precision sum taken in list order; the
// engines differ only in how many such sums run side by side.
#pragma once

#include "pictoraft/picture/bitmap.h"
#include "pictoraft/picture/resample_contributions.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace pictoraft::resample {

enum class Engine { Scalar, Sse2, Avx2 };

// The engines this processor can run, the scalar reference first.
std::vector<Engine> AvailableEngines();
Engine FastestEngine();
const char* EngineName(Engine engine);

// The horizontal pass over any rows given by pointers, so that a band can be filtered
// while it is still in the cache: source rows of sourceRowBytes bytes into work rows of
// 3 * dw bytes. Each output byte depends only on its own source row, so cutting the rows
// into bands in any way gives the same bytes. Keeps its scratch strips between bands.
class HorizontalBandPass {
public:
    HorizontalBandPass(Engine engine, const ContributionLists& columns, std::size_t sourceRowBytes);

    void run(const std::uint8_t* const* sourceRows, std::uint8_t* const* workRows, int rowCount);

private:
    Engine engine_;
    const ContributionLists& columns_;
    std::size_t sourceRowBytes_;
    std::vector<std::uint8_t> strip_;
    std::vector<std::uint8_t> result_;
};

// Horizontal pass over the source rows [firstRow, endRow): source (sw x sh) into the
// work bitmap (dw x sh).
void HorizontalPass(Engine engine, const Bitmap& source, Bitmap& work,
                    const ContributionLists& columns, int firstRow, int endRow);
// Vertical pass over the destination rows [firstRow, endRow): work (dw x sh) into the
// destination (dw x dh).
void VerticalPass(Engine engine, const Bitmap& work, Bitmap& destination,
                  const ContributionLists& rows, int firstRow, int endRow);

// ResampleBitmap on the given engine.
void ResampleWithEngine(Engine engine, Bitmap& source, Bitmap& destination, int filterIndex);

// The plain stretch of filter index 0: each destination pixel copies the source pixel
// under its centre.
void Stretch(const Bitmap& source, Bitmap& destination);

// Clamp to 0..255, then round to nearest, halves to even.
inline std::uint8_t ChannelByte(float sum) {
    if (sum > 255.0f) return 255;
    if (sum < 0.0f) return 0;
    return static_cast<std::uint8_t>(std::nearbyint(sum));
}

} // namespace pictoraft::resample
