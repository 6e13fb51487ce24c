#include "pictoraft/picture/bitmap.h"

#include <stdexcept>
#include <string>

namespace pictoraft {

namespace {

std::size_t CheckedByteSize(int width, int height, int bytesPerPixel) {
    if (width < 0 || height < 0)
        throw std::length_error("Invalid bitmap size " + std::to_string(width) + " x " +
                                std::to_string(height));
    const auto bytes = static_cast<unsigned long long>(width) *
                       static_cast<unsigned long long>(height) *
                       static_cast<unsigned long long>(bytesPerPixel);
    if (bytes > Bitmap::kMaxBytes)
        throw std::length_error("Picture too large: " + std::to_string(width) + " x " +
                                std::to_string(height) + " pixels");
    return static_cast<std::size_t>(bytes);
}

} // namespace

Bitmap::Bitmap(int width, int height, PixelFormat format)
    : width_(width), height_(height), format_(format),
      pixels_(CheckedByteSize(width, height, format == PixelFormat::Bgr24 ? 3 : 1)) {}

void Bitmap::ToBgr24() {
    if (format_ == PixelFormat::Bgr24) return;
    std::vector<std::uint8_t> wide(CheckedByteSize(width_, height_, 3));
    for (std::size_t i = 0; i < pixels_.size(); ++i)
        wide[3 * i] = wide[3 * i + 1] = wide[3 * i + 2] = pixels_[i];
    pixels_ = std::move(wide);
    format_ = PixelFormat::Bgr24;
}

} // namespace pictoraft
