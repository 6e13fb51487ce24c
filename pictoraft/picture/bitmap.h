// The in-memory picture every pixel operation works on: rows of 24-bit pixels
// (blue, green, red), x from the left, y from the top. A freshly decoded grayscale
// JPEG is held as one gray byte per pixel until an operation converts it to 24-bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pictoraft {

enum class PixelFormat { Gray8, Bgr24 };

class Bitmap {
public:
    Bitmap() = default;
    // Throws std::length_error when the size is negative or the pixels would not fit
    // in the memory a picture may take.
    Bitmap(int width, int height, PixelFormat format = PixelFormat::Bgr24);

    int width() const { return width_; }
    int height() const { return height_; }
    PixelFormat format() const { return format_; }
    int BytesPerPixel() const { return format_ == PixelFormat::Bgr24 ? 3 : 1; }
    // Rows are packed: a row holds width * bytesPerPixel bytes, no padding.
    std::size_t stride() const { return static_cast<std::size_t>(width_) * BytesPerPixel(); }
    bool empty() const { return width_ == 0 || height_ == 0; }

    std::uint8_t* row(int y) { return pixels_.data() + stride() * static_cast<std::size_t>(y); }
    const std::uint8_t* row(int y) const {
        return pixels_.data() + stride() * static_cast<std::size_t>(y);
    }
    std::uint8_t* data() { return pixels_.data(); }
    const std::uint8_t* data() const { return pixels_.data(); }
    std::size_t ByteSize() const { return pixels_.size(); }

    // "To 24-bit": gray levels become three equal channels; a 24-bit bitmap is unchanged.
    void ToBgr24();

    bool operator==(const Bitmap&) const = default;

    // The largest pixel buffer one picture may take (bytes).
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 31;

private:
    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::Bgr24;
    std::vector<std::uint8_t> pixels_;
};

} // namespace pictoraft
