// The orientation tag of a JPEG's Exif block: how the stored pixels must be turned or
// mirrored to stand upright, as cameras and phones record it instead of turning the
// pixels themselves.
#pragma once

#include <cstdint>
#include <span>

namespace pictoraft {

// Whether an APP1 payload (after the marker's length field) is an Exif block.
bool IsExifBlock(std::span<const std::uint8_t> app1);

// The orientation value 1..8 of an Exif APP1 payload (the first image's tag 0x0112).
// A missing, damaged or unknown tag means 1: the pixels are upright as stored.
int ExifOrientation(std::span<const std::uint8_t> app1);

} // namespace pictoraft
