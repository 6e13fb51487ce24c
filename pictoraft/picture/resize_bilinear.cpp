#include "pictoraft/picture/resize_bilinear.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace pictoraft {

namespace {

// Where one result index samples the source: the first of its two source indices and
// their weights.
struct Sample {
    int first;
    int second;
    float weight0;
    float weight1;
};

std::vector<Sample> Samples(int sourceSize, int resultSize) {
    const float scale = static_cast<float>(resultSize) / static_cast<float>(sourceSize - 1);
    std::vector<Sample> samples(static_cast<std::size_t>(resultSize));
    for (int i = 0; i < resultSize; ++i) {
        const float position = static_cast<float>(i) / scale;
        const int index = static_cast<int>(position); // trunc: position is never negative
        const float weight1 = position - static_cast<float>(index);
        // The position stays below sourceSize - 1 in exact arithmetic; should rounding
        // land it on the last pixel, the second sample has weight 0 and is kept inside.
        const int first = std::min(index, sourceSize - 1);
        samples[i] = {first, std::min(first + 1, sourceSize - 1), 1.0f - weight1, weight1};
    }
    return samples;
}

std::uint8_t ToByte(float sum) {
    const float rounded = std::nearbyint(sum); // halves to even in the default mode
    return static_cast<std::uint8_t>(std::clamp(rounded, 0.0f, 255.0f));
}

} // namespace

void ResizeBilinear(Bitmap& bitmap, int width, int height) {
    const int sourceWidth = bitmap.width(), sourceHeight = bitmap.height();
    if (sourceWidth < 1 || sourceHeight < 1) throw std::invalid_argument("Source bitmap too small");
    if (width < 1 || height < 1) throw std::invalid_argument("Destination bitmap too small");
    if (sourceWidth == 1 || sourceHeight == 1) throw std::domain_error("Division by zero");

    const std::vector<Sample> columns = Samples(sourceWidth, width);
    const std::vector<Sample> rows = Samples(sourceHeight, height);
    Bitmap result(width, height);
    bitmap.ToBgr24();
    for (int y = 0; y < height; ++y) {
        const Sample& row = rows[y];
        const std::uint8_t* upper = bitmap.row(row.first);
        const std::uint8_t* lower = bitmap.row(row.second);
        std::uint8_t* out = result.row(y);
        for (int x = 0; x < width; ++x) {
            const Sample& column = columns[x];
            const std::uint8_t* p00 = upper + 3 * column.first;
            const std::uint8_t* p10 = upper + 3 * column.second;
            const std::uint8_t* p01 = lower + 3 * column.first;
            const std::uint8_t* p11 = lower + 3 * column.second;
            for (int c = 0; c < 3; ++c) {
                float sum = column.weight0 * row.weight0 * static_cast<float>(p00[c]);
                sum += column.weight1 * row.weight0 * static_cast<float>(p10[c]);
                sum += column.weight0 * row.weight1 * static_cast<float>(p01[c]);
                sum += column.weight1 * row.weight1 * static_cast<float>(p11[c]);
                out[3 * x + c] = ToByte(sum);
            }
        }
    }
    bitmap = std::move(result);
}

} // namespace pictoraft
