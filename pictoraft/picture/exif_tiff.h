// The TIFF structure inside an Exif block, read into its directories and written back as
// a new, well-formed structure with every offset computed afresh.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pictoraft {

// One directory entry. `value` holds the value's bytes exactly as the source stored them,
// in the block's byte order, whether they sat in the entry or elsewhere.
struct ExifEntry {
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::vector<std::uint8_t> value;
};

// The directories a photo's Exif block carries. The thumbnail's directory (the first
// image's successor) and its data are only noted, never kept: no result may carry them.
struct ExifTiff {
    bool littleEndian = true;
    std::vector<ExifEntry> image;   // IFD0, the pointers to the others excluded
    std::vector<ExifEntry> exif;    // the Exif directory, its interoperability pointer excluded
    std::vector<ExifEntry> gps;     // the GPS directory
    std::vector<ExifEntry> interop; // the interoperability directory
    bool hadThumbnail = false;
};

inline constexpr std::uint16_t kExifPointerTag = 0x8769;
inline constexpr std::uint16_t kGpsPointerTag = 0x8825;
inline constexpr std::uint16_t kInteropPointerTag = 0xA005;

inline constexpr std::uint16_t kExifShort = 3;
inline constexpr std::uint16_t kExifLong = 4;

// The TIFF bytes (after "Exif\0\0"). Nothing when the header, a directory or a value lies
// outside the block or is malformed. Entries whose values point to data this structure
// cannot move (strips, sub-images, unknown types) are dropped.
std::optional<ExifTiff> ReadExifTiff(std::span<const std::uint8_t> tiff);

// A new TIFF structure in the source's byte order: IFD0, then the Exif, interoperability
// and GPS directories (each only when it has entries), every value on an even offset, no
// thumbnail. Entries are written in ascending tag order.
std::vector<std::uint8_t> WriteExifTiff(const ExifTiff& tiff);

// A SHORT value in the block's byte order, and a LONG one.
std::vector<std::uint8_t> ExifShortValue(unsigned value, bool littleEndian);
std::vector<std::uint8_t> ExifLongValue(std::uint32_t value, bool littleEndian);

// The first value of an entry as a number (SHORT or LONG), if it is one.
std::optional<std::uint32_t> ExifNumber(const ExifEntry& entry, bool littleEndian);

} // namespace pictoraft
