#include "pictoraft/picture/resample_passes.h"

#include <cstring>

namespace pictoraft::resample {

namespace {

// The source index whose pixel covers the centre of destination index i.
std::vector<std::size_t> NearestIndices(int sourceSize, int destinationSize) {
    std::vector<std::size_t> indices(static_cast<std::size_t>(destinationSize));
    for (int i = 0; i < destinationSize; ++i)
        indices[i] = static_cast<std::size_t>((2LL * i + 1) * sourceSize / (2LL * destinationSize));
    return indices;
}

} // namespace

void Stretch(const Bitmap& source, Bitmap& destination) {
    const auto columns = NearestIndices(source.width(), destination.width());
    const auto rows = NearestIndices(source.height(), destination.height());
    for (int y = 0; y < destination.height(); ++y) {
        const std::uint8_t* in = source.row(static_cast<int>(rows[y]));
        std::uint8_t* out = destination.row(y);
        for (std::size_t x = 0; x < columns.size(); ++x)
            std::memcpy(out + 3 * x, in + 3 * columns[x], 3);
    }
}

} // namespace pictoraft::resample
