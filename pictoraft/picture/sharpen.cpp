#include "pictoraft/picture/sharpen.h"

#include "pictoraft/picture/sharpen_row.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

namespace pictoraft {

namespace {

// Rounds to nearest, halves to even, in the default rounding mode.
std::uint32_t FixedPoint(float value) {
    return static_cast<std::uint32_t>(std::nearbyint(static_cast<double>(value) * 65536.0));
}

} // namespace

void SharpenBitmap(Bitmap& bitmap, float alpha) {
    if (bitmap.width() < 3 || bitmap.height() < 3)
        throw std::invalid_argument("Bitmap must be at least 3x3");
    if (!(alpha > 1.0f && alpha < 6.0f)) throw std::invalid_argument("Alpha must be >1 and <6");

    const float beta = (alpha - 1.0f) / 5.0f;
    const sharpening::FixedFactors factors{FixedPoint(alpha), FixedPoint(beta)};
    bitmap.ToBgr24();

    // Rows are sharpened in place; the two input rows that later rows still read (the one
    // above and the current one) are kept aside first, so every neighbour comes from the
    // input, as if a second bitmap were filled.
    const std::size_t rowBytes = bitmap.stride();
    std::vector<std::uint8_t> above(bitmap.row(0), bitmap.row(0) + rowBytes);
    std::vector<std::uint8_t> current(rowBytes);
    for (int y = 1; y < bitmap.height() - 1; ++y) {
        std::memcpy(current.data(), bitmap.row(y), rowBytes);
        sharpening::SharpenRowSse2(above.data(), current.data(), bitmap.row(y + 1), rowBytes,
                                   factors, bitmap.row(y));
        std::swap(above, current);
    }
}

} // namespace pictoraft
