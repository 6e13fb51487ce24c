// Pictures for the benchmarks: random pixels, made once per size.
#pragma once

#include "pictoraft/picture/bitmap.h"

#include <cstdint>
#include <random>

namespace pictoraft::benchmarks {

inline Bitmap NoisePicture(int width, int height) {
    Bitmap bitmap(width, height);
    std::mt19937 random(1);
    for (std::size_t i = 0; i < bitmap.ByteSize(); ++i)
        bitmap.data()[i] = static_cast<std::uint8_t>(random() >> 24);
    return bitmap;
}

} // namespace pictoraft::benchmarks
