// For every destination index of one axis: which source indices feed it, with what
// weight, in the order the sum must take them. Built once per axis and shared by every
// line of the pass.
#pragma once

#include "pictoraft/picture/resample.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace pictoraft::resample {

struct Contribution {
    std::int32_t sourceIndex;
    float weight;
};

// Source-to-destination scale of one axis, chosen so that the first and the last
// source pixel map onto the first and the last destination pixel.
float AxisScale(int sourceSize, int destinationSize);

class ContributionLists {
public:
    // Throws std::domain_error when the scale is 0 (a destination side of 1 against a
    // longer source side): a reduction by it would divide by zero.
    ContributionLists(const ResampleFilter& filter, int sourceSize, int destinationSize);

    int DestinationSize() const { return static_cast<int>(ends_.size()); }
    const Contribution* entries() const { return entries_.data(); }
    // ends()[i] is one past the last entry of destination index i.
    const std::size_t* ends() const { return ends_.data(); }
    std::span<const Contribution> operator[](int destinationIndex) const {
        const std::size_t begin = destinationIndex == 0 ? 0 : ends_[destinationIndex - 1];
        return {entries_.data() + begin, ends_[destinationIndex] - begin};
    }

private:
    std::vector<Contribution> entries_;
    std::vector<std::size_t> ends_;
};

} // namespace pictoraft::resample
