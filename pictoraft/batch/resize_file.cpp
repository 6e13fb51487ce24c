#include "pictoraft/batch/resize_file.h"

#include "pictoraft/batch/resize_step.h"
#include "pictoraft/picture/file_io.h"
#include "pictoraft/picture/jpeg_codec.h"
#include "pictoraft/picture/jpeg_picture.h"
#include "pictoraft/picture/load_photo.h"
#include "pictoraft/picture/orient.h"
#include "pictoraft/picture/resample.h"
#include "pictoraft/picture/resample_stream.h"
#include "pictoraft/picture/sharpen.h"

namespace pictoraft {

namespace {

// A PNG, WebP or HEIF source: decoded whole and upright (a WebP at twice the result's
// size at most, which leaves the filter its work), then resized and encoded as a JPEG
// even when its size stays, since a copy of its bytes would not be a JPEG.
void ResizeDecodedPhoto(std::vector<std::uint8_t> bytes, const std::filesystem::path& destination,
                        int targetSize, const std::function<StepChoice()>& choose, bool autoOrient,
                        MetadataMode metadata, StopSignal stop) {
    PhotoOptions options{PhotoLimits{}, autoOrient};
    if (targetSize > 0) options.longSideAtLeast = 2 * targetSize;
    DecodedPhoto photo = DecodePhoto(bytes, options);
    bytes = {};
    stop.ThrowIfRequested();
    // The plan comes from the picture's own sides, whatever size it was decoded at.
    const PictureSize full{photo.fullWidth > 0 ? photo.fullWidth : photo.pixels.width(),
                           photo.fullHeight > 0 ? photo.fullHeight : photo.pixels.height()};
    const auto plan = PlanResize(full, targetSize);
    if (plan.resize) {
        const StepChoice choice = choose();
        photo.pixels = ResizeStep(photo.pixels, plan.size, choice.filterIndex, choice.sharpen);
        stop.ThrowIfRequested();
    }
    // Pixels left as stored keep their orientation tag in the result's details.
    JpegPicture::FromPixels(std::move(photo.pixels), std::move(photo.iccProfile),
                            std::move(photo.metadata), photo.orientation == 1)
        .save(destination, metadata);
}

} // namespace

void ResizePictureFile(const std::filesystem::path& source,
                       const std::filesystem::path& destination, int targetSize,
                       const ResizeStepCall& step, bool autoOrient, MetadataMode metadata) {
    auto picture = LoadPhoto(source, {PhotoLimits{}, autoOrient});
    if (targetSize == 0) {
        picture.save(destination, metadata);
        return;
    }
    Bitmap decoded;
    picture.CopyToBitmap(decoded, autoOrient);
    const auto plan = PlanResize({decoded.width(), decoded.height()}, targetSize);
    if (!plan.resize) {
        picture.save(destination, metadata);
        return;
    }
    const Bitmap resized = step(decoded, plan.size);
    // A step that returns the wrong size must not write an odd picture.
    if (resized.width() != plan.size.width || resized.height() != plan.size.height)
        throw ResizeError("The resize step returned a picture of the wrong size");
    picture.GivePixels(resized);
    picture.save(destination, metadata);
}

void ResizePictureFileBanded(const std::filesystem::path& source,
                             const std::filesystem::path& destination, int targetSize,
                             const std::function<StepChoice()>& choose, bool autoOrient,
                             MetadataMode metadata, StopSignal stop) {
    std::vector<std::uint8_t> bytes = ReadWholeFile(source);
    const PhotoFormat format = DetectPhotoFormat(bytes).format;
    if (format != PhotoFormat::Jpeg && format != PhotoFormat::Unknown) {
        ResizeDecodedPhoto(std::move(bytes), destination, targetSize, choose, autoOrient, metadata,
                           stop);
        return;
    }
    const JpegHeader header = ReadJpegHeader(bytes);
    if (targetSize == 0) {
        WriteFileReplacing(destination, CopyWithMetadata(bytes, metadata));
        return;
    }
    const int orientation = autoOrient ? header.orientation : 1;
    const bool swaps = OrientationSwapsSides(orientation);
    const PictureSize upright =
        swaps ? PictureSize{header.height, header.width} : PictureSize{header.width, header.height};
    const auto plan = PlanResize(upright, targetSize);
    if (!plan.resize) {
        DecodeJpeg(bytes, stop);
        WriteFileReplacing(destination, CopyWithMetadata(bytes, metadata));
        return;
    }
    const StepChoice choice = choose();
    Bitmap resized;
    if (choice.filterIndex != kFilterNone) {
        resized = DecodeJpegResampled(bytes, swaps ? plan.size.height : plan.size.width,
                                      swaps ? plan.size.width : plan.size.height,
                                      choice.filterIndex, resample::FastestEngine(), stop);
        OrientBitmap(resized, orientation);
        if (choice.sharpen) SharpenBitmap(resized, kResizeSharpenAlpha);
    } else {
        Bitmap decoded = DecodeJpeg(bytes, stop);
        OrientBitmap(decoded, orientation);
        resized = ResizeStep(decoded, plan.size, choice.filterIndex, choice.sharpen);
    }
    const auto details = MetadataForResult(header.metadata, metadata,
                                           {resized.width(), resized.height(), autoOrient});
    JpegEncoding encoding;
    encoding.progressive = header.progressive;
    encoding.iccProfile = header.iccProfile;
    encoding.segments = details.segments;
    WriteFileReplacing(destination, EncodeJpeg(resized, encoding));
}

} // namespace pictoraft
