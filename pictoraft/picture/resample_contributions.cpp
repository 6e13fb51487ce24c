#include "pictoraft/picture/resample_contributions.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pictoraft::resample {

namespace {

// One mirroring at each edge, the left one without repeating the edge pixel and the
// right one with it. A reach wider than the source can still land outside after that;
// such positions take the nearest edge pixel.
std::int32_t MirroredIndex(long long position, int sourceSize) {
    long long index = position;
    if (position < 0)
        index = -position;
    else if (position >= sourceSize)
        index = 2LL * sourceSize - 1 - position;
    return static_cast<std::int32_t>(std::clamp<long long>(index, 0, sourceSize - 1));
}

} // namespace

float AxisScale(int sourceSize, int destinationSize) {
    if (sourceSize == 1) return static_cast<float>(destinationSize) / 1.0f;
    return static_cast<float>(destinationSize - 1) / static_cast<float>(sourceSize - 1);
}

ContributionLists::ContributionLists(const ResampleFilter& filter, int sourceSize,
                                     int destinationSize) {
    const float scale = AxisScale(sourceSize, destinationSize);
    if (scale == 0.0f) throw std::domain_error("Division by zero");
    const bool reducing = scale < 1.0f;
    const float reach = reducing ? filter.support / scale : filter.support;
    const float filterScale = 1.0f / scale;

    ends_.reserve(static_cast<std::size_t>(destinationSize));
    // Lists are not capped at trunc(2 * reach + 1) entries: rounding at the very edge of
    // the reach may let one more weight in, and it is kept rather than dropped.
    entries_.reserve(static_cast<std::size_t>(destinationSize) *
                     static_cast<std::size_t>(2.0f * reach + 1.0f));
    for (int i = 0; i < destinationSize; ++i) {
        const float centre = static_cast<float>(i) / scale;
        const auto first = static_cast<long long>(std::floor(centre - reach));
        const auto last = static_cast<long long>(std::ceil(centre + reach));
        for (long long j = first; j <= last; ++j) {
            const float distance = centre - static_cast<float>(j);
            const float weight = reducing ? filter.kernel(distance / filterScale) / filterScale
                                          : filter.kernel(distance);
            if (weight == 0.0f) continue;
            entries_.push_back({MirroredIndex(j, sourceSize), weight});
        }
        ends_.push_back(entries_.size());
    }
}

} // namespace pictoraft::resample
