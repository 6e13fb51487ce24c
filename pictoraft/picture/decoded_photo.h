// What the PNG, WebP and HEIF readers give: the pixels in the form the JPEG decoder gives
// them (Bgr24, or Gray8 for a gray picture), transparency already laid onto white, plus
// the colour profile and the details that belong with them.
#pragma once

#include "pictoraft/picture/bitmap.h"
#include "pictoraft/picture/photo_metadata.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace pictoraft {

struct DecodedPhoto {
    Bitmap pixels;
    std::vector<std::uint8_t> iccProfile; // empty: sRGB
    SourceMetadata metadata;              // the Exif block ("Exif\0\0" and TIFF) when there is one
    // The Exif orientation still to apply to `pixels` (1..8). A HEIF's pixels are already
    // turned by its own rotation and mirror properties, so its value is always 1.
    int orientation = 1;
    // The sides at full size, standing as `pixels` stand, when `pixels` was decoded
    // smaller on request (DecodeWebp's longSideAtLeast); 0 when `pixels` has them.
    int fullWidth = 0;
    int fullHeight = 0;
};

// The limits every reader checks against the sizes its header states, before the pixels
// are allocated.
struct PhotoLimits {
    // The default is what the picture core can hold in colour (Bitmap::kMaxBytes).
    std::uint64_t maxPixels = Bitmap::kMaxBytes / 3;
};

// A header that claims more pixels than the limits allow.
class PictureTooLarge : public std::length_error {
public:
    PictureTooLarge(std::uint64_t pixels, std::uint64_t limit);
    std::uint64_t pixels() const { return pixels_; }
    std::uint64_t limit() const { return limit_; }

private:
    std::uint64_t pixels_;
    std::uint64_t limit_;
};

// Raises PictureTooLarge when width x height exceeds the limits, PictureFormatError when
// a side is not positive.
void CheckPhotoSize(std::int64_t width, std::int64_t height, const PhotoLimits& limits,
                    const char* formatName);

// Each raises PictureFormatError ("PNG error: ...") for data its library refuses,
// PictureTooLarge as above, and std::bad_alloc when memory runs out.
DecodedPhoto DecodePng(std::span<const std::uint8_t> file, const PhotoLimits& limits = {});
// With longSideAtLeast above 0, a still WebP whose longer side is larger is decoded
// straight to that longer side (libwebp's own area-averaging scaler, far cheaper than
// full-size pixels); an animation is always decoded at full size.
DecodedPhoto DecodeWebp(std::span<const std::uint8_t> file, const PhotoLimits& limits = {},
                        int longSideAtLeast = 0);
DecodedPhoto DecodeHeif(std::span<const std::uint8_t> file, const PhotoLimits& limits = {});

// Lays 8-bit BGRA (not premultiplied) onto white, as an ordinary viewer shows it, into a
// row of Bgr24: out = c * a + 255 * (1 - a), rounded.
void AlphaOntoWhite(const std::uint8_t* bgra, int width, std::uint8_t* bgr);

// A decoder's complaint as the program says it: "PNG error: the picture data is damaged
// (<library text>)".
[[noreturn]] void ThrowDecodeError(const char* formatName, const std::string& libraryText);

} // namespace pictoraft
