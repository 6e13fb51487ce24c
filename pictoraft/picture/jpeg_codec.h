// JPEG streams to bitmaps and back, over libjpeg. Raise JpegError with libjpeg's
// message code when the library rejects the data.
#pragma once

#include "picture/bitmap.h"

#include <cstdint>
#include <span>
#include <vector>

namespace pictoraft {

struct JpegHeader {
    int width = 0;
    int height = 0;
    bool progressive = false; // more than one scan
    int components = 0;
};

JpegHeader readJpegHeader(std::span<const std::uint8_t> stream);

// Full size with the accurate integer transform. Colour streams give Bgr24 pixels,
// grayscale streams Gray8. CMYK and YCCK streams are converted to colour (Adobe's
// inverted convention when the stream carries Adobe's marker). A stream that ends
// early is refused rather than decoded with a gray lower part.
Bitmap decodeJpeg(std::span<const std::uint8_t> stream);

// A new JFIF stream at quality 90 with libjpeg's defaults, always three components;
// simple progression when asked, otherwise single-scan baseline.
std::vector<std::uint8_t> encodeJpeg(const Bitmap& bitmap, bool progressive);

} // namespace pictoraft
