#include "picture/sharpen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace pictoraft {

namespace {

// Rounds to nearest, halves to even, in the default rounding mode.
std::uint32_t fixedPoint(float value) {
    return static_cast<std::uint32_t>(std::nearbyint(static_cast<double>(value) * 65536.0));
}

void sharpenRow(const std::uint8_t* above, const std::uint8_t* row, const std::uint8_t* below,
                std::size_t rowBytes, std::uint32_t centreFactor, std::uint32_t crossFactor,
                std::uint8_t* out) {
    std::memcpy(out, row, 3);
    std::memcpy(out + rowBytes - 3, row + rowBytes - 3, 3);
    for (std::size_t b = 3; b + 3 < rowBytes; ++b) {
        const std::uint32_t centre = row[b];
        const std::uint32_t cross = above[b] + row[b - 3] + centre + row[b + 3] + below[b];
        const std::int32_t value =
            static_cast<std::int32_t>((centreFactor * centre + 32767) >> 16) -
            static_cast<std::int32_t>((crossFactor * cross + 32767) >> 16);
        out[b] = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
    }
}

} // namespace

void SharpenBitmap(Bitmap& bitmap, float alpha) {
    if (bitmap.width() < 3 || bitmap.height() < 3)
        throw std::invalid_argument("Bitmap must be at least 3x3");
    if (!(alpha > 1.0f && alpha < 6.0f)) throw std::invalid_argument("Alpha must be >1 and <6");

    const float beta = (alpha - 1.0f) / 5.0f;
    const std::uint32_t centreFactor = fixedPoint(alpha);
    const std::uint32_t crossFactor = fixedPoint(beta);
    bitmap.toBgr24();

    const int height = bitmap.height();
    const std::size_t rowBytes = bitmap.stride();
    Bitmap sharpened(bitmap.width(), height);
    std::memcpy(sharpened.row(0), bitmap.row(0), rowBytes);
    std::memcpy(sharpened.row(height - 1), bitmap.row(height - 1), rowBytes);
    for (int y = 1; y < height - 1; ++y)
        sharpenRow(bitmap.row(y - 1), bitmap.row(y), bitmap.row(y + 1), rowBytes, centreFactor,
                   crossFactor, sharpened.row(y));
    bitmap = std::move(sharpened);
}

} // namespace pictoraft
