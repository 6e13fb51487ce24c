// The output size a HEIF file's primary picture states when it is a grid of tiles (as a
// phone's HEIC is). libheif reports the size of the item's ispe property instead, and
// allocates the grid's canvas at whatever size the grid claims, so the claim must be
// checked against the limits before decoding: a file of a few hundred bytes can ask
// for gigabytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace pictoraft {

struct GridSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Nothing when the primary item is no grid or the boxes cannot be walked (libheif then
// says what is wrong).
std::optional<GridSize> PrimaryGridSize(std::span<const std::uint8_t> file);

// The largest picture any HEVC configuration (hvcC) in the file codes, from its sequence
// parameter set: the decoder allocates that size, whatever the ispe property says.
// Nothing when the file has none that can be read.
std::optional<GridSize> LargestCodedSize(std::span<const std::uint8_t> file);

} // namespace pictoraft
