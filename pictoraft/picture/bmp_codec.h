// Uncompressed 24-bit BMP files (Windows bitmap, BITMAPINFOHEADER or a later header).
#pragma once

#include "pictoraft/picture/bitmap.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace pictoraft {

// Raises PictureFormatError for anything but a consistent 24-bit uncompressed bitmap.
Bitmap DecodeBmp(std::span<const std::uint8_t> data);

// Bottom-up rows padded to four bytes, 40-byte header; gray pixels become three equal channels.
std::vector<std::uint8_t> EncodeBmp(const Bitmap& bitmap);

Bitmap LoadBmpFile(const std::filesystem::path& path);
void SaveBmpFile(const std::filesystem::path& path, const Bitmap& bitmap);

} // namespace pictoraft
