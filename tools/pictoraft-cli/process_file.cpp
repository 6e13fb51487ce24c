#include "tools/pictoraft-cli/process_file.h"

#include "pictoraft/batch/new_size.h"
#include "pictoraft/batch/resize_step.h"
#include "pictoraft/picture/bmp_codec.h"
#include "pictoraft/picture/file_io.h"
#include "pictoraft/picture/jpeg_codec.h"
#include "pictoraft/picture/resample.h"
#include "pictoraft/picture/resample_stream.h"
#include "pictoraft/picture/rotate.h"
#include "pictoraft/picture/sharpen.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace pictoraft::cli {

namespace {

struct SourcePicture {
    FileFormat format;
    std::vector<std::uint8_t> bytes;
    JpegHeader header; // JPEG only
};

// Recognised by content, whatever the name says. Anything that is not a bitmap is
// handed to the JPEG decoder, whose error then says what it found.
SourcePicture ReadPicture(const std::filesystem::path& path) {
    SourcePicture picture{FileFormat::Jpeg, ReadWholeFile(path), {}};
    if (picture.bytes.size() >= 2 && picture.bytes[0] == 'B' && picture.bytes[1] == 'M')
        picture.format = FileFormat::Bmp;
    else
        picture.header = ReadJpegHeader(picture.bytes);
    return picture;
}

Bitmap decode(const SourcePicture& picture) {
    return picture.format == FileFormat::Bmp ? DecodeBmp(picture.bytes) : DecodeJpeg(picture.bytes);
}

class Writer {
public:
    Writer(const Options& options, const std::filesystem::path& input, const SourcePicture& source)
        : destination_(DestinationFor(options, input)), source_(source),
          format_(options.outputFile ? *FormatFromExtension(*options.outputFile) : source.format) {}

    void WritePixels(const Bitmap& bitmap) const {
        if (format_ == FileFormat::Bmp)
            WriteFileReplacing(destination_, EncodeBmp(bitmap));
        else
            WriteFileReplacing(destination_, EncodeJpeg(bitmap, source_.header.progressive));
    }

    // The picture is not changed: its bytes when the format stays, else a conversion.
    void WriteUnchanged(const Bitmap* decoded) const {
        if (format_ == source_.format) {
            WriteFileReplacing(destination_, source_.bytes);
            return;
        }
        WritePixels(decoded ? *decoded : decode(source_));
    }

private:
    std::filesystem::path destination_;
    const SourcePicture& source_;
    FileFormat format_;
};

// A JPEG source goes straight from its decoder's rows into the resampler, band by band,
// with the same bytes as decoding first; the plain stretch and bitmaps take the whole
// decoded picture (`decoded` when the caller already has it).
Bitmap resized(const Options& options, const SourcePicture& source, PictureSize size,
               std::optional<Bitmap> decoded) {
    if (source.format == FileFormat::Jpeg && options.filterIndex != filterNone) {
        Bitmap result =
            DecodeJpegResampled(source.bytes, size.width, size.height, options.filterIndex);
        if (options.sharpen) SharpenBitmap(result, resizeSharpenAlpha);
        return result;
    }
    if (!decoded) decoded = decode(source);
    return ResizeStep(*decoded, size, options.filterIndex, options.sharpen);
}

void resize(const Options& options, const SourcePicture& source, const Writer& writer) {
    if (options.exactSize) {
        writer.WritePixels(resized(options, source, *options.exactSize, std::nullopt));
        return;
    }
    if (options.targetSize == 0) {
        writer.WriteUnchanged(nullptr);
        return;
    }
    // A JPEG's size is in its header: a picture that fits is copied without decoding.
    std::optional<Bitmap> decoded;
    PictureSize sourceSize{source.header.width, source.header.height};
    if (source.format != FileFormat::Jpeg) {
        decoded = decode(source);
        sourceSize = {decoded->width(), decoded->height()};
    }
    const auto plan = PlanResize(sourceSize, options.targetSize);
    if (!plan.resize) {
        writer.WriteUnchanged(decoded ? &*decoded : nullptr);
        return;
    }
    writer.WritePixels(resized(options, source, plan.size, std::move(decoded)));
}

} // namespace

std::filesystem::path DestinationFor(const Options& options, const std::filesystem::path& input) {
    if (options.outputFile) return *options.outputFile;
    if (options.outputFolder) return *options.outputFolder / input.filename();
    return input;
}

void ProcessFile(const Options& options, const std::filesystem::path& input) {
    const SourcePicture source = ReadPicture(input);
    const Writer writer(options, input, source);
    switch (options.command) {
    case Command::Resize:
        resize(options, source, writer);
        break;
    case Command::RotateLeft:
    case Command::RotateRight: {
        Bitmap bitmap = decode(source);
        if (options.command == Command::RotateLeft)
            RotateBitmapLeft(bitmap);
        else
            RotateBitmapRight(bitmap);
        writer.WritePixels(bitmap);
        break;
    }
    case Command::Sharpen: {
        Bitmap bitmap = decode(source);
        SharpenBitmap(bitmap, resizeSharpenAlpha);
        writer.WritePixels(bitmap);
        break;
    }
    case Command::Help:
        break;
    }
}

} // namespace pictoraft::cli
