#include "pictoraft/picture/exif_orientation.h"

#include <algorithm>
#include <array>

namespace pictoraft {

namespace {

constexpr std::array<std::uint8_t, 6> exifSignature{'E', 'x', 'i', 'f', 0, 0};
constexpr unsigned orientationTag = 0x0112;
constexpr unsigned shortType = 3;

// Reads the TIFF structure in the byte order its header names; every read is checked
// against the block, whose offsets come from the file and are not to be trusted.
class TiffReader {
public:
    explicit TiffReader(std::span<const std::uint8_t> tiff) : tiff_(tiff) {}

    bool ReadByteOrder() {
        if (tiff_.size() < 8) return false;
        if (tiff_[0] == 'I' && tiff_[1] == 'I')
            little_ = true;
        else if (tiff_[0] == 'M' && tiff_[1] == 'M')
            little_ = false;
        else
            return false;
        return u16(2) == 42;
    }

    bool fits(std::size_t offset, std::size_t count) const {
        return offset <= tiff_.size() && count <= tiff_.size() - offset;
    }
    unsigned u16(std::size_t at) const {
        const unsigned a = tiff_[at], b = tiff_[at + 1];
        return little_ ? a | b << 8 : a << 8 | b;
    }
    std::uint32_t u32(std::size_t at) const {
        const std::uint32_t low = u16(at + (little_ ? 0 : 2));
        const std::uint32_t high = u16(at + (little_ ? 2 : 0));
        return high << 16 | low;
    }

private:
    std::span<const std::uint8_t> tiff_;
    bool little_ = true;
};

} // namespace

bool IsExifBlock(std::span<const std::uint8_t> app1) {
    return app1.size() >= exifSignature.size() &&
           std::equal(exifSignature.begin(), exifSignature.end(), app1.begin());
}

int ExifOrientation(std::span<const std::uint8_t> app1) {
    if (!IsExifBlock(app1)) return 1;
    TiffReader tiff(app1.subspan(exifSignature.size()));
    if (!tiff.ReadByteOrder()) return 1;
    const std::uint32_t directory = tiff.u32(4);
    if (!tiff.fits(directory, 2)) return 1;
    const unsigned entries = tiff.u16(directory);
    // A directory that claims more entries than the block holds is damaged throughout.
    if (!tiff.fits(directory + 2, std::size_t{12} * entries)) return 1;
    for (unsigned i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + std::size_t{12} * i;
        if (tiff.u16(entry) != orientationTag) continue;
        if (tiff.u16(entry + 2) != shortType || tiff.u32(entry + 4) != 1) return 1;
        const unsigned value = tiff.u16(entry + 8);
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

} // namespace pictoraft
