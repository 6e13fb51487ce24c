#include "installer/setup/smooth_scale.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace installer {

namespace {

// The source pixels one new pixel along an axis is made of, and their weights.
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

std::vector<Taps> TapsFor(int from, int to) {
    const double scale = double(from) / to;
    const double support = std::max(1.0, scale);
    std::vector<Taps> all(static_cast<std::size_t>(to));
    for (int i = 0; i < to; ++i) {
        const double centre = (i + 0.5) * scale - 0.5;
        const int low = std::max(0, int(std::ceil(centre - support)));
        const int high = std::min(from - 1, int(std::floor(centre + support)));
        Taps& taps = all[std::size_t(i)];
        taps.first = low;
        double total = 0;
        for (int j = low; j <= high; ++j) {
            const double weight = std::max(0.0, 1.0 - std::abs(j - centre) / support);
            taps.weights.push_back(float(weight));
            total += weight;
        }
        if (total <= 0) { // past the edge: the nearest pixel
            taps.first = std::clamp(int(std::lround(centre)), 0, from - 1);
            taps.weights.assign(1, 1.0f);
            continue;
        }
        for (float& weight : taps.weights)
            weight = float(weight / total);
    }
    return all;
}

std::uint32_t Channel(std::uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xFF;
}

} // namespace

std::vector<std::uint32_t> SmoothScale(const std::vector<std::uint32_t>& pixels, int width,
                                       int height, int newWidth, int newHeight) {
    if (width <= 0 || height <= 0 || newWidth <= 0 || newHeight <= 0 ||
        pixels.size() < std::size_t(width) * std::size_t(height))
        return {};
    const std::vector<Taps> across = TapsFor(width, newWidth);
    const std::vector<Taps> down = TapsFor(height, newHeight);
    constexpr int kShifts[3] = {16, 8, 0};

    // Rows first, into three floats a pixel; then columns.
    std::vector<float> rows(std::size_t(height) * std::size_t(newWidth) * 3);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* source = pixels.data() + std::size_t(y) * std::size_t(width);
        float* out = rows.data() + std::size_t(y) * std::size_t(newWidth) * 3;
        for (int x = 0; x < newWidth; ++x) {
            const Taps& taps = across[std::size_t(x)];
            for (int c = 0; c < 3; ++c) {
                float sum = 0;
                for (std::size_t k = 0; k < taps.weights.size(); ++k)
                    sum +=
                        taps.weights[k] * float(Channel(source[taps.first + int(k)], kShifts[c]));
                out[std::size_t(x) * 3 + std::size_t(c)] = sum;
            }
        }
    }
    std::vector<std::uint32_t> result(std::size_t(newWidth) * std::size_t(newHeight));
    for (int y = 0; y < newHeight; ++y) {
        const Taps& taps = down[std::size_t(y)];
        for (int x = 0; x < newWidth; ++x) {
            std::uint32_t pixel = 0;
            for (int c = 0; c < 3; ++c) {
                float sum = 0;
                for (std::size_t k = 0; k < taps.weights.size(); ++k)
                    sum += taps.weights[k] *
                           rows[(std::size_t(taps.first) + k) * std::size_t(newWidth) * 3 +
                                std::size_t(x) * 3 + std::size_t(c)];
                const auto value = std::uint32_t(std::clamp(std::lround(sum), 0L, 255L));
                pixel |= value << kShifts[c];
            }
            result[std::size_t(y) * std::size_t(newWidth) + std::size_t(x)] = pixel;
        }
    }
    return result;
}

} // namespace installer
