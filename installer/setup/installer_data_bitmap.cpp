#include "installer/setup/installer_data_bitmap.h"

#include <cstdlib>

namespace installer {

namespace {

std::uint32_t Little32(const std::string& bytes, std::size_t at) {
    return std::uint32_t(std::uint8_t(bytes[at])) |
           std::uint32_t(std::uint8_t(bytes[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 |
           std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
}

std::uint16_t Little16(const std::string& bytes, std::size_t at) {
    return std::uint16_t(std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8);
}

std::optional<BitmapPicture> Refuse(std::string* problem, const char* reason) {
    if (problem) *problem = reason;
    return std::nullopt;
}

constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t CoreHeaderSize = 12;
constexpr std::size_t InfoHeaderSize = 40;
constexpr std::uint32_t UncompressedRgb = 0;
constexpr std::uint32_t BitFields = 3;

} // namespace

std::optional<BitmapPicture> DecodeBitmapFile(const std::string& bytes, std::string* problem) {
    // Every offset and size below is file data: sums are taken in 64 bits so that none
    // can wrap where size_t has 32.
    const std::uint64_t fileSize = bytes.size();
    if (fileSize < FileHeaderSize + CoreHeaderSize || bytes[0] != 'B' || bytes[1] != 'M')
        return Refuse(problem, "not a Windows bitmap file");
    const std::uint64_t pixelOffset = Little32(bytes, 10);
    const std::uint64_t headerSize = Little32(bytes, 14);
    if (headerSize != CoreHeaderSize && headerSize < InfoHeaderSize)
        return Refuse(problem, "unknown bitmap header");
    if (FileHeaderSize + headerSize > fileSize) return Refuse(problem, "bitmap header is cut off");

    std::int64_t width = 0, height = 0;
    std::uint16_t planes = 0, bits = 0;
    std::uint32_t compression = UncompressedRgb;
    std::uint64_t coloursUsed = 0;
    if (headerSize == CoreHeaderSize) {
        width = Little16(bytes, 18);
        height = Little16(bytes, 20);
        planes = Little16(bytes, 22);
        bits = Little16(bytes, 24);
    } else {
        width = std::int32_t(Little32(bytes, 18));
        height = std::int32_t(Little32(bytes, 22));
        planes = Little16(bytes, 26);
        bits = Little16(bytes, 28);
        compression = Little32(bytes, 30);
        coloursUsed = Little32(bytes, 46);
    }
    height = std::llabs(height);
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535)
        return Refuse(problem, "bad bitmap size");
    if (planes != 1) return Refuse(problem, "bad bitmap plane count");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Refuse(problem, "unsupported bits per pixel");
    if (compression != UncompressedRgb && !(compression == BitFields && (bits == 16 || bits == 32)))
        return Refuse(problem, "compressed bitmaps are not supported");

    // What the system reads between the header and the pixels: the three colour masks
    // of a 40-byte header with bit fields, then the colour table.
    const std::uint64_t maskBytes =
        compression == BitFields && headerSize == InfoHeaderSize ? 3 * 4 : 0;
    if (bits <= 8 && coloursUsed > (std::uint64_t(1) << bits))
        return Refuse(problem, "bad bitmap colour count");
    const std::uint64_t colours =
        coloursUsed != 0 ? coloursUsed : (bits <= 8 ? std::uint64_t(1) << bits : 0);
    const std::uint64_t colourBytes = colours * (headerSize == CoreHeaderSize ? 3 : 4);
    if (FileHeaderSize + headerSize + maskBytes + colourBytes > pixelOffset)
        return Refuse(problem, "bitmap colour table is cut off");

    const std::uint64_t stride = ((std::uint64_t(width) * bits + 31) / 32) * 4;
    if (pixelOffset + stride * std::uint64_t(height) > fileSize)
        return Refuse(problem, "bitmap pixel data is cut off");

    return BitmapPicture{int(width), int(height), bits, bytes};
}

} // namespace installer
