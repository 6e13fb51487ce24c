#include "tools/mksetup/bitmap_maker.h"

namespace mksetup {

std::string GradientBitmap(int width, int height, std::uint32_t topColour,
                           std::uint32_t bottomColour) {
    const std::uint32_t stride = std::uint32_t((width * 3 + 3) / 4 * 4);
    const std::uint32_t pixelBytes = stride * std::uint32_t(height);
    std::string file;
    const auto put16 = [&](std::uint32_t value) {
        file += char(value & 0xFF);
        file += char((value >> 8) & 0xFF);
    };
    const auto put32 = [&](std::uint32_t value) {
        put16(value & 0xFFFF);
        put16(value >> 16);
    };
    file += "BM";
    put32(54 + pixelBytes);
    put32(0);
    put32(54);
    put32(40);
    put32(std::uint32_t(width));
    put32(std::uint32_t(height));
    put16(1);
    put16(24);
    put32(0);
    put32(pixelBytes);
    put32(2835); // 72 dots per inch
    put32(2835);
    put32(0);
    put32(0);
    const auto channel = [](std::uint32_t colour, int shift) {
        return int((colour >> shift) & 0xFF);
    };
    for (int row = height - 1; row >= 0; --row) { // bottom-up: the last row first
        const double t = height > 1 ? double(row) / double(height - 1) : 0.0;
        std::string line;
        for (int shift : {0, 8, 16}) { // blue, green, red
            const int from = channel(topColour, shift), to = channel(bottomColour, shift);
            line += char(int(from + (to - from) * t + 0.5));
        }
        std::string pixels;
        for (int x = 0; x < width; ++x)
            pixels += line;
        pixels.resize(stride, '\0');
        file += pixels;
    }
    return file;
}

} // namespace mksetup
