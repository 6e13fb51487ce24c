#include "pictoraft/picture/decoded_photo.h"

#include "pictoraft/picture/picture_error.h"

namespace pictoraft {

PictureTooLarge::PictureTooLarge(std::uint64_t pixels, std::uint64_t limit)
    : std::length_error("The picture has " + std::to_string(pixels) + " pixels; at most " +
                        std::to_string(limit) + " are allowed"),
      pixels_(pixels), limit_(limit) {}

void CheckPhotoSize(std::int64_t width, std::int64_t height, const PhotoLimits& limits,
                    const char* formatName) {
    if (width <= 0 || height <= 0) ThrowDecodeError(formatName, "the picture's size is impossible");
    const auto pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (pixels > limits.maxPixels) throw PictureTooLarge(pixels, limits.maxPixels);
}

void AlphaOntoWhite(const std::uint8_t* bgra, int width, std::uint8_t* bgr) {
    for (int x = 0; x < width; ++x, bgra += 4, bgr += 3) {
        const unsigned alpha = bgra[3];
        const unsigned white = 255 * (255 - alpha);
        for (int c = 0; c < 3; ++c)
            bgr[c] = static_cast<std::uint8_t>((bgra[c] * alpha + white + 127) / 255);
    }
}

void ThrowDecodeError(const char* formatName, const std::string& libraryText) {
    throw PictureFormatError(std::string(formatName) + " error: " + libraryText);
}

} // namespace pictoraft
