#include "pictoraft/batch/new_size.h"

#include <cstdint>
#include <limits>
#include <string>

namespace pictoraft {

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    const std::int64_t product = std::int64_t{number} * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const std::uint64_t magnitude = product < 0 ? 0 - static_cast<std::uint64_t>(product) : product;
    const std::uint64_t divisor = denominator < 0
                                      ? 0 - static_cast<std::uint64_t>(std::int64_t{denominator})
                                      : static_cast<std::uint64_t>(denominator);
    const std::uint64_t rounded = (magnitude + divisor / 2) / divisor;
    if (rounded > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return -1;
    return negative ? -static_cast<int>(rounded) : static_cast<int>(rounded);
}

ResizePlan PlanResize(PictureSize source, int targetSize) {
    if (targetSize < 0) throw ResizeError("Invalid target size " + std::to_string(targetSize));
    if (targetSize == 0 || (targetSize >= source.width && targetSize >= source.height))
        return {false, source};

    PictureSize size;
    if (source.width >= source.height) {
        size = {targetSize, MulDiv(source.height, targetSize, source.width)};
    } else {
        size = {MulDiv(source.width, targetSize, source.height), targetSize};
    }
    if (size.width < 1 || size.height < 1)
        throw ResizeError("A picture of " + std::to_string(source.width) + " x " +
                          std::to_string(source.height) + " pixels cannot be resized to " +
                          std::to_string(targetSize) + " pixels: a side would have no pixels");
    return {true, size};
}

} // namespace pictoraft
