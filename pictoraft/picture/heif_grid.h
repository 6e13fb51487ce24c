// The output sizes a HEIF file's grid items state (a phone's HEIC is a grid of tiles).
// libheif reports the size of an item's ispe property instead, and allocates a grid's
// canvas at whatever size the grid claims, for the primary picture and for the
// auxiliary pictures (alpha, depth) it decodes with it, so the claims must be checked
// against the limits before decoding: a file of a few hundred bytes can ask for
// gigabytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace pictoraft {

struct GridSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The largest size any grid item states (every grid counts, not only the primary's: an
// auxiliary picture may be a grid too). Nothing when there is no grid or the boxes
// cannot be walked (libheif then says what is wrong).
std::optional<GridSize> LargestGridSize(std::span<const std::uint8_t> file);

// Whether the derived pictures (grid, iden, iovl) of a file can be decoded without
// harm: libheif 1.15 follows a derived picture's references without checking that
// they name pictures (an assertion, or a null pointer when built without assertions)
// or that they do not lead back to where they started (recursion without end).
enum class DerivedPictures { Sound, ReferToNoPicture, Circular };
DerivedPictures CheckDerivedPictures(std::span<const std::uint8_t> file);

// The largest picture any HEVC configuration (hvcC) in the file codes, from its sequence
// parameter set: the decoder allocates that size, whatever the ispe property says.
// Nothing when the file has none that can be read.
std::optional<GridSize> LargestCodedSize(std::span<const std::uint8_t> file);

} // namespace pictoraft
