#include "pictoraft/viewer/display_scale.h"

#include <cstdint>
#include <vector>

namespace pictoraft {

namespace {

// The first source index each destination index covers, plus the end of the last.
std::vector<int> Bounds(int sourceSize, int size) {
    std::vector<int> bounds(static_cast<std::size_t>(size) + 1);
    for (int i = 0; i <= size; ++i)
        bounds[i] = static_cast<int>(static_cast<long long>(i) * sourceSize / size);
    return bounds;
}

} // namespace

Bitmap AreaAverage(const Bitmap& picture, int width, int height) {
    if (picture.format() != PixelFormat::Bgr24) {
        Bitmap colour = picture;
        colour.ToBgr24();
        return AreaAverage(colour, width, height);
    }
    const std::vector<int> columns = Bounds(picture.width(), width);
    const std::vector<int> rows = Bounds(picture.height(), height);
    Bitmap result(width, height);
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(width) * 3);
    for (int j = 0; j < height; ++j) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = rows[j]; y < rows[j + 1]; ++y) {
            const std::uint8_t* in = picture.row(y);
            for (int i = 0; i < width; ++i)
                for (int x = columns[i]; x < columns[i + 1]; ++x)
                    for (int c = 0; c < 3; ++c)
                        sums[3 * i + c] += in[3 * x + c];
        }
        std::uint8_t* out = result.row(j);
        const std::uint64_t rowCount = static_cast<std::uint64_t>(rows[j + 1] - rows[j]);
        for (int i = 0; i < width; ++i) {
            const std::uint64_t count =
                rowCount * static_cast<std::uint64_t>(columns[i + 1] - columns[i]);
            for (int c = 0; c < 3; ++c)
                out[3 * i + c] = static_cast<std::uint8_t>((sums[3 * i + c] + count / 2) / count);
        }
    }
    return result;
}

} // namespace pictoraft
