#include "pictoraft/picture/exif_orientation.h"

#include "pictoraft/picture/tiff_reader.h"

#include <algorithm>
#include <array>

namespace pictoraft {

namespace {

constexpr std::array<std::uint8_t, 6> kExifSignature{'E', 'x', 'i', 'f', 0, 0};
constexpr unsigned kOrientationTag = 0x0112;
constexpr unsigned kShortType = 3;

} // namespace

bool IsExifBlock(std::span<const std::uint8_t> app1) {
    return app1.size() >= kExifSignature.size() &&
           std::equal(kExifSignature.begin(), kExifSignature.end(), app1.begin());
}

int ExifOrientation(std::span<const std::uint8_t> app1) {
    if (!IsExifBlock(app1)) return 1;
    TiffReader tiff(app1.subspan(kExifSignature.size()));
    if (!tiff.ReadHeader()) return 1;
    const std::uint32_t directory = tiff.u32(4);
    if (!tiff.fits(directory, 2)) return 1;
    const unsigned entries = tiff.u16(directory);
    // A directory that claims more entries than the block holds is damaged throughout.
    if (!tiff.fits(directory + 2, std::size_t{12} * entries)) return 1;
    for (unsigned i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + std::size_t{12} * i;
        if (tiff.u16(entry) != kOrientationTag) continue;
        if (tiff.u16(entry + 2) != kShortType || tiff.u32(entry + 4) != 1) return 1;
        const unsigned value = tiff.u16(entry + 8);
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

} // namespace pictoraft
