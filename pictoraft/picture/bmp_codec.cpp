#include "pictoraft/picture/bmp_codec.h"

#include "pictoraft/picture/file_io.h"
#include "pictoraft/picture/picture_error.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace pictoraft {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;

std::uint32_t ReadU32(std::span<const std::uint8_t> data, std::size_t at) {
    return static_cast<std::uint32_t>(data[at]) | static_cast<std::uint32_t>(data[at + 1]) << 8 |
           static_cast<std::uint32_t>(data[at + 2]) << 16 |
           static_cast<std::uint32_t>(data[at + 3]) << 24;
}

std::uint16_t ReadU16(std::span<const std::uint8_t> data, std::size_t at) {
    return static_cast<std::uint16_t>(data[at] | data[at + 1] << 8);
}

void WriteU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void WriteU16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t value) {
    out[at] = static_cast<std::uint8_t>(value);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

[[noreturn]] void refuse(const char* why) {
    throw PictureFormatError(std::string("Invalid BMP file: ") + why);
}

std::uint64_t PaddedStride(std::uint64_t width) {
    return (width * 3 + 3) / 4 * 4;
}

} // namespace

Bitmap DecodeBmp(std::span<const std::uint8_t> data) {
    if (data.size() < kFileHeaderSize + kInfoHeaderSize || data[0] != 'B' || data[1] != 'M')
        refuse("not a Windows bitmap");
    const std::uint64_t pixelOffset = ReadU32(data, 10);
    const std::uint32_t headerSize = ReadU32(data, 14);
    const auto width = static_cast<std::int32_t>(ReadU32(data, 18));
    const auto rawHeight = static_cast<std::int32_t>(ReadU32(data, 22));
    if (headerSize < kInfoHeaderSize || headerSize > data.size() - kFileHeaderSize)
        refuse("unsupported header");
    if (ReadU16(data, 26) != 1 || ReadU16(data, 28) != 24)
        refuse("only 24-bit bitmaps are supported");
    if (ReadU32(data, 30) != 0) refuse("compressed bitmaps are not supported");
    if (width <= 0 || rawHeight == 0 || rawHeight == std::numeric_limits<std::int32_t>::min())
        refuse("invalid picture size");

    const bool topDown = rawHeight < 0;
    const std::int32_t height = topDown ? -rawHeight : rawHeight;
    const std::uint64_t stride = PaddedStride(static_cast<std::uint64_t>(width));
    // The last row may lack its padding; everything else must lie inside the file.
    const std::uint64_t needed =
        stride * static_cast<std::uint64_t>(height - 1) + static_cast<std::uint64_t>(width) * 3;
    if (pixelOffset < kFileHeaderSize + headerSize || pixelOffset > data.size() ||
        needed > data.size() - pixelOffset)
        refuse("the pixel data is missing or truncated");

    Bitmap bitmap(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        const std::int32_t fileRow = topDown ? y : height - 1 - y;
        const auto* source =
            data.data() + pixelOffset + stride * static_cast<std::uint64_t>(fileRow);
        std::memcpy(bitmap.row(y), source, bitmap.stride());
    }
    return bitmap;
}

std::vector<std::uint8_t> EncodeBmp(const Bitmap& bitmap) {
    if (bitmap.empty()) refuse("a picture without pixels can't be written");
    Bitmap wide = bitmap;
    wide.ToBgr24();
    const std::uint64_t stride = PaddedStride(static_cast<std::uint64_t>(wide.width()));
    const std::uint64_t pixelBytes = stride * static_cast<std::uint64_t>(wide.height());
    const std::uint64_t total = kFileHeaderSize + kInfoHeaderSize + pixelBytes;
    if (total > std::numeric_limits<std::uint32_t>::max())
        refuse("the picture is too large for a bitmap file");

    std::vector<std::uint8_t> out(static_cast<std::size_t>(total), 0);
    out[0] = 'B';
    out[1] = 'M';
    WriteU32(out, 2, static_cast<std::uint32_t>(total));
    WriteU32(out, 10, kFileHeaderSize + kInfoHeaderSize);
    WriteU32(out, 14, kInfoHeaderSize);
    WriteU32(out, 18, static_cast<std::uint32_t>(wide.width()));
    WriteU32(out, 22, static_cast<std::uint32_t>(wide.height()));
    WriteU16(out, 26, 1);
    WriteU16(out, 28, 24);
    WriteU32(out, 34, static_cast<std::uint32_t>(pixelBytes));
    WriteU32(out, 38, 2835); // 72 dots per inch
    WriteU32(out, 42, 2835);
    for (int y = 0; y < wide.height(); ++y) {
        auto* target = out.data() + kFileHeaderSize + kInfoHeaderSize +
                       stride * static_cast<std::uint64_t>(wide.height() - 1 - y);
        std::copy_n(wide.row(y), wide.stride(), target);
    }
    return out;
}

Bitmap LoadBmpFile(const std::filesystem::path& path) {
    return DecodeBmp(ReadWholeFile(path));
}

void SaveBmpFile(const std::filesystem::path& path, const Bitmap& bitmap) {
    WriteFileReplacing(path, EncodeBmp(bitmap));
}

} // namespace pictoraft
