#include "pictoraft/picture/load_photo.h"

#include "pictoraft/picture/file_io.h"
#include "pictoraft/picture/orient.h"
#include "pictoraft/picture/picture_error.h"

#include <utility>

namespace pictoraft {

bool DecodedByLoadPhoto(PhotoFormat format) {
    return format == PhotoFormat::Png || format == PhotoFormat::WebP || format == PhotoFormat::Heif;
}

DecodedPhoto DecodePhoto(std::span<const std::uint8_t> bytes, const PhotoOptions& options) {
    const DetectedFormat detected = DetectPhotoFormat(bytes);
    DecodedPhoto photo;
    switch (detected.format) {
    case PhotoFormat::Png:
        photo = DecodePng(bytes, options.limits);
        break;
    case PhotoFormat::WebP:
        photo = DecodeWebp(bytes, options.limits, options.longSideAtLeast);
        break;
    case PhotoFormat::Heif:
        photo = DecodeHeif(bytes, options.limits);
        break;
    default:
        throw PictureFormatError(NotSupportedText(detected));
    }
    if (options.autoOrient) {
        if (OrientationSwapsSides(photo.orientation)) std::swap(photo.fullWidth, photo.fullHeight);
        OrientBitmap(photo.pixels, photo.orientation);
        photo.orientation = 1;
    }
    return photo;
}

JpegPicture PhotoFromBytes(std::vector<std::uint8_t> bytes, const PhotoOptions& options) {
    const DetectedFormat detected = DetectPhotoFormat(bytes);
    if (detected.format == PhotoFormat::Jpeg || detected.format == PhotoFormat::Unknown)
        return JpegPicture::FromBytes(std::move(bytes));
    DecodedPhoto photo = DecodePhoto(bytes, options);
    bytes.clear();
    bytes.shrink_to_fit();
    // Pixels left as stored keep their orientation tag in the result's details.
    return JpegPicture::FromPixels(std::move(photo.pixels), std::move(photo.iccProfile),
                                   std::move(photo.metadata), photo.orientation == 1);
}

JpegPicture LoadPhoto(const std::filesystem::path& path, const PhotoOptions& options) {
    return PhotoFromBytes(ReadWholeFile(path), options);
}

} // namespace pictoraft
