// Small pictures made by the resampler tests.
#pragma once

#include "pictoraft/picture/bitmap.h"

#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

namespace pictoraft {

// Failure messages show the size and the first bytes rather than the object's memory.
inline void PrintTo(const Bitmap& bitmap, std::ostream* out) {
    *out << bitmap.width() << "x" << bitmap.height()
         << (bitmap.format() == PixelFormat::Gray8 ? " gray" : " BGR") << " {";
    for (std::size_t i = 0; i < bitmap.ByteSize() && i < 24; ++i)
        *out << (i ? " " : "") << int(bitmap.data()[i]);
    *out << (bitmap.ByteSize() > 24 ? " ...}" : "}");
}

namespace test_support {

struct Bgr {
    std::uint8_t blue, green, red;
    bool operator==(const Bgr&) const = default;
};

inline Bitmap RowOf(const std::vector<Bgr>& pixels) {
    Bitmap bitmap(static_cast<int>(pixels.size()), 1);
    for (std::size_t x = 0; x < pixels.size(); ++x) {
        bitmap.row(0)[3 * x] = pixels[x].blue;
        bitmap.row(0)[3 * x + 1] = pixels[x].green;
        bitmap.row(0)[3 * x + 2] = pixels[x].red;
    }
    return bitmap;
}

inline std::vector<Bgr> PixelsOfRow(const Bitmap& bitmap, int y) {
    std::vector<Bgr> pixels;
    for (int x = 0; x < bitmap.width(); ++x) {
        const std::uint8_t* p = bitmap.row(y) + 3 * x;
        pixels.push_back({p[0], p[1], p[2]});
    }
    return pixels;
}

inline Bitmap RandomPicture(int width, int height, std::mt19937& random,
                            PixelFormat format = PixelFormat::Bgr24) {
    Bitmap bitmap(width, height, format);
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::size_t i = 0; i < bitmap.ByteSize(); ++i)
        bitmap.data()[i] = static_cast<std::uint8_t>(byte(random));
    return bitmap;
}

inline Bitmap FilledPicture(int width, int height, std::uint8_t value) {
    Bitmap bitmap(width, height);
    for (std::size_t i = 0; i < bitmap.ByteSize(); ++i)
        bitmap.data()[i] = value;
    return bitmap;
}

} // namespace test_support
} // namespace pictoraft
