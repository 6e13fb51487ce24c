#include "tools/pictoraft-cli/process_file.h"

#include "pictoraft/batch/new_size.h"
#include "pictoraft/batch/resize_step.h"
#include "pictoraft/picture/bmp_codec.h"
#include "pictoraft/picture/file_io.h"
#include "pictoraft/picture/jpeg_codec.h"
#include "pictoraft/picture/load_photo.h"
#include "pictoraft/picture/orient.h"
#include "pictoraft/picture/photo_format.h"
#include "pictoraft/picture/photo_metadata.h"
#include "pictoraft/picture/picture_error.h"
#include "pictoraft/picture/resample.h"
#include "pictoraft/picture/resample_stream.h"
#include "pictoraft/picture/rotate.h"
#include "pictoraft/picture/sharpen.h"
#include "tools/pictoraft-cli/file_date.h"
#include "tools/pictoraft-cli/fit_bytes.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace pictoraft::cli {

namespace {

struct SourcePicture {
    FileFormat format;
    std::vector<std::uint8_t> bytes; // JPEG and BMP only
    JpegHeader header;               // JPEG; for a decoded format its sides, profile and details
    int orientation = 1;             // how the stored pixels stand upright (1 when ignored)
    // A decoded format's, oriented as the options say; smaller than the header's sides
    // when a resize needed fewer pixels (see DecodeWhole).
    std::optional<Bitmap> pixels;
};

std::int32_t LittleEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::int32_t>(std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
                                     std::uint32_t{bytes[at + 2]} << 16 |
                                     std::uint32_t{bytes[at + 3]} << 24);
}

// The pixel count the header claims, known before any decoding work.
std::uint64_t ClaimedPixels(const SourcePicture& picture) {
    if (picture.format == FileFormat::Jpeg)
        return std::uint64_t(picture.header.width) * std::uint64_t(picture.header.height);
    if (picture.bytes.size() < 26) return 0; // the decoder says what is wrong
    const std::int64_t width = LittleEndian32(picture.bytes, 18);
    const std::int64_t height = LittleEndian32(picture.bytes, 22);
    return static_cast<std::uint64_t>(width < 0 ? -width : width) *
           static_cast<std::uint64_t>(height < 0 ? -height : height);
}

[[noreturn]] void RefuseSize(std::uint64_t pixels, std::uint64_t limit) {
    throw std::runtime_error("The picture has " + std::to_string(pixels) +
                             " pixels; --max-pixels allows " + std::to_string(limit));
}

// A PNG, WebP or HEIF picture, decoded at once: its reader checks the size its header
// states before it allocates the pixels.
void DecodeWhole(const Options& options, const DetectedFormat& detected, SourcePicture& picture) {
    // A JPEG in place of the original would leave a JPEG under a PNG's (or HEIF's) name.
    if (options.inPlace)
        throw PictureFormatError("--in-place cannot replace a " + detected.name +
                                 " picture by a JPEG; use --out or --suffix");
    PhotoOptions photoOptions{PhotoLimits{options.maxPixels}, !options.keepOrientation};
    // Twice the result's longer side leaves the resampling filter its own work to do.
    if (options.command == Command::Resize && !options.exactSize && options.targetSize > 0)
        photoOptions.longSideAtLeast = 2 * options.targetSize;
    DecodedPhoto photo;
    try {
        photo = DecodePhoto(picture.bytes, photoOptions);
    } catch (const PictureTooLarge& tooLarge) {
        RefuseSize(tooLarge.pixels(), tooLarge.limit());
    }
    picture.format = FileFormat::Decoded;
    picture.bytes.clear();
    // The plan is made from the picture's own sides, whatever size it was decoded at.
    picture.header.width = photo.fullWidth > 0 ? photo.fullWidth : photo.pixels.width();
    picture.header.height = photo.fullHeight > 0 ? photo.fullHeight : photo.pixels.height();
    picture.header.iccProfile = std::move(photo.iccProfile);
    picture.header.metadata = std::move(photo.metadata);
    picture.pixels = std::move(photo.pixels);
}

// Recognised by content, whatever the name says. Anything that is no known picture is
// handed to the JPEG decoder, whose error then says what it found.
SourcePicture ReadPicture(const Options& options, const std::filesystem::path& path) {
    SourcePicture picture{FileFormat::Jpeg, ReadWholeFile(path), {}, 1, {}};
    const DetectedFormat detected = DetectPhotoFormat(picture.bytes);
    if (detected.format == PhotoFormat::Bmp) {
        picture.format = FileFormat::Bmp;
    } else if (DecodedByLoadPhoto(detected.format)) {
        DecodeWhole(options, detected, picture);
        return picture;
    } else if (detected.format == PhotoFormat::Unsupported) {
        throw PictureFormatError(NotSupportedText(detected));
    } else {
        picture.header = ReadJpegHeader(picture.bytes);
        if (!options.keepOrientation) picture.orientation = picture.header.orientation;
    }
    const auto pixels = ClaimedPixels(picture);
    if (pixels > options.maxPixels) RefuseSize(pixels, options.maxPixels);
    return picture;
}

// The whole picture, upright.
Bitmap Decode(const SourcePicture& picture) {
    if (picture.pixels) return *picture.pixels;
    Bitmap bitmap =
        picture.format == FileFormat::Bmp ? DecodeBmp(picture.bytes) : DecodeJpeg(picture.bytes);
    OrientBitmap(bitmap, picture.orientation);
    return bitmap;
}

PictureSize UprightSize(const SourcePicture& picture) {
    if (OrientationSwapsSides(picture.orientation))
        return {picture.header.height, picture.header.width};
    return {picture.header.width, picture.header.height};
}

class Writer {
public:
    Writer(const Options& options, const std::filesystem::path& input, const SourcePicture& source)
        : destination_(DestinationFor(options, input)), source_(source),
          format_(options.outputFile                     ? *FormatFromExtension(*options.outputFile)
                  : source.format == FileFormat::Decoded ? FileFormat::Jpeg
                                                         : source.format),
          replace_(options.inPlace || options.overwrite), inPlace_(options.inPlace),
          metadata_(options.metadata), upright_(!options.keepOrientation) {}

    FileFormat format() const { return format_; }
    // Set when the source's details had to be dropped; said once per file.
    const std::string& warning() const { return warning_; }

    std::vector<std::uint8_t> encode(const Bitmap& bitmap, int quality = 90) const {
        if (format_ == FileFormat::Bmp) return EncodeBmp(bitmap);
        auto details = MetadataForResult(source_.header.metadata, metadata_,
                                         {bitmap.width(), bitmap.height(), upright_});
        if (!details.warning.empty()) warning_ = details.warning;
        return EncodeJpeg(bitmap, JpegEncoding{source_.header.progressive, quality,
                                               source_.header.iccProfile, details.segments});
    }

    void write(std::span<const std::uint8_t> bytes) const {
        if (replace_)
            WriteFileReplacing(destination_, bytes);
        else
            WriteNewFile(destination_, bytes);
    }

    void WritePixels(const Bitmap& bitmap) const { write(encode(bitmap)); }

    // The picture is not changed: its bytes when the format stays (nothing to write when
    // they would replace themselves), else a conversion. Returns whether bytes were kept.
    bool WriteUnchanged(const Bitmap* decoded) const {
        if (format_ == source_.format) {
            if (format_ == FileFormat::Jpeg && metadata_ == MetadataMode::Safe) {
                const auto filtered = CopyWithMetadata(source_.bytes, metadata_, &warning_);
                const bool same = std::ranges::equal(filtered, source_.bytes);
                if (!same || !inPlace_) write(filtered);
                return same;
            }
            if (!inPlace_) write(source_.bytes);
            return true;
        }
        WritePixels(decoded ? *decoded : Decode(source_));
        return false;
    }

private:
    std::filesystem::path destination_;
    const SourcePicture& source_;
    FileFormat format_;
    bool replace_;
    bool inPlace_;
    MetadataMode metadata_;
    bool upright_;
    mutable std::string warning_;
};

// Makes result pixels of an upright size from the source. A JPEG goes straight from its
// decoder's rows into the resampler, band by band, with the same bytes as decoding first
// (an orientation is applied to the small result, its sides swapped for the resampler);
// the plain stretch, bitmaps and every size after the first take the whole decoded
// picture, decoded once.
class Resizer {
public:
    Resizer(const Options& options, SourcePicture& source) : options_(options), source_(source) {}

    Bitmap& upright() {
        if (upright_) return *upright_;
        // A decoded format's pixels are taken over, not copied (tens of megabytes).
        if (source_.pixels) {
            upright_ = std::move(*source_.pixels);
            source_.pixels.reset();
        } else {
            upright_ = Decode(source_);
        }
        return *upright_;
    }

    Bitmap resized(PictureSize size) {
        // A byte budget may ask for several sizes: streaming again would decode the
        // whole file each time, so from the second size on the decoded picture is kept.
        if (source_.format == FileFormat::Jpeg && options_.filterIndex != kFilterNone &&
            !upright_ && streamed_++ == 0) {
            const bool swaps = OrientationSwapsSides(source_.orientation);
            Bitmap result =
                DecodeJpegResampled(source_.bytes, swaps ? size.height : size.width,
                                    swaps ? size.width : size.height, options_.filterIndex);
            OrientBitmap(result, source_.orientation);
            if (options_.sharpen) SharpenBitmap(result, kResizeSharpenAlpha);
            return result;
        }
        return ResizeStep(upright(), size, options_.filterIndex, options_.sharpen);
    }

private:
    const Options& options_;
    SourcePicture& source_;
    std::optional<Bitmap> upright_;
    int streamed_ = 0;
};

FileOutcome WithinBudget(const Writer& writer, std::uint64_t budget, PictureSize size,
                         const std::function<Bitmap(PictureSize)>& make) {
    const bool jpeg = writer.format() == FileFormat::Jpeg;
    const auto fitted =
        FitInBytes(size, budget, jpeg, make, [&](const Bitmap& bitmap, int quality) {
            return writer.encode(bitmap, quality);
        });
    writer.write(fitted.bytes);
    return {false, DescribeFit(fitted, jpeg), {}};
}

FileOutcome Resize(const Options& options, SourcePicture& source, const Writer& writer,
                   std::optional<std::uint64_t> budget) {
    Resizer resizer(options, source);
    // A JPEG's size is in its header: a picture that fits is copied without decoding.
    const PictureSize uprightSize =
        source.format == FileFormat::Bmp
            ? PictureSize{resizer.upright().width(), resizer.upright().height()}
            : UprightSize(source);
    ResizePlan plan{true, options.exactSize.value_or(PictureSize{})};
    if (!options.exactSize) plan = PlanResize(uprightSize, options.targetSize);

    if (!plan.resize) {
        const bool kept = writer.format() == source.format;
        if (!budget || (kept && source.bytes.size() <= *budget)) {
            const Bitmap* decoded =
                source.format != FileFormat::Jpeg ? &resizer.upright() : nullptr;
            return {writer.WriteUnchanged(decoded),
                    budget ? "unchanged, " + std::to_string(source.bytes.size()) + " bytes" : "",
                    {}};
        }
        // Too many bytes as it is: the same pixels encoded to fit, smaller if need be.
        return WithinBudget(writer, *budget, uprightSize, [&](PictureSize size) {
            return size == uprightSize ? resizer.upright() : resizer.resized(size);
        });
    }
    if (!budget) {
        writer.WritePixels(resizer.resized(plan.size));
        return {};
    }
    return WithinBudget(writer, *budget, plan.size,
                        [&](PictureSize size) { return resizer.resized(size); });
}

std::filesystem::path ComparablePath(const std::filesystem::path& path) {
    std::error_code ignored;
    auto absolute = std::filesystem::absolute(path, ignored).lexically_normal();
#ifdef _WIN32
    // Windows names differ only in letter case when they name the same file.
    auto text = absolute.wstring();
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return c < 128 ? static_cast<wchar_t>(std::towlower(c)) : c; });
    absolute = text;
#endif
    return absolute;
}

} // namespace

std::filesystem::path DestinationFor(const Options& options, const std::filesystem::path& input) {
    if (options.outputFile) return *options.outputFile;
    if (options.inPlace) return input;
    // PNG, WebP and HEIF results are JPEG: named so, whatever the input's name says.
    const auto extension = DecodedByLoadPhoto(DetectFileFormat(input).format)
                               ? std::filesystem::path(".jpg")
                               : input.extension();
    auto name = input.stem();
    if (options.suffix) name += PathFromUtf8(*options.suffix);
    name += extension;
    if (options.outputFolder) return *options.outputFolder / name;
    return input.parent_path() / name;
}

void CheckDestinations(const Options& options) {
    // A result written over another input would be read after it replaced that input's
    // photo, whatever --overwrite says; only --in-place replaces originals, each by its own.
    std::map<std::filesystem::path, const std::filesystem::path*> inputs;
    for (const auto& input : options.files)
        inputs.emplace(ComparablePath(input), &input);
    std::map<std::filesystem::path, const std::filesystem::path*> taken;
    for (const auto& input : options.files) {
        const auto destination = DestinationFor(options, input);
        const auto key = ComparablePath(destination);
        if (!options.inPlace) {
            if (const auto other = inputs.find(key); other != inputs.end()) {
                if (key == ComparablePath(input))
                    throw UsageError("the result of \"" + DisplayPath(input) +
                                     "\" would be written over it; --in-place replaces originals");
                throw UsageError("the result of \"" + DisplayPath(input) +
                                 "\" would be written over the input \"" +
                                 DisplayPath(*other->second) + "\"");
            }
        }
        const auto [at, added] = taken.emplace(key, &input);
        if (!added)
            throw UsageError("\"" + DisplayPath(*at->second) + "\" and \"" + DisplayPath(input) +
                             "\" would both be written to \"" + DisplayPath(destination) + "\"");
    }
}

FileOutcome ProcessFile(const Options& options, const std::filesystem::path& input,
                        std::optional<std::uint64_t> byteBudget) {
    const auto destination = DestinationFor(options, input);
    std::error_code missing;
    // Checked before any work; the write itself refuses a file that appears meanwhile.
    if (!options.inPlace && !options.overwrite && std::filesystem::exists(destination, missing))
        throw FileError(FileError::Kind::Create, destination,
                        "The file exists already; --overwrite replaces it.");
    SourcePicture source = ReadPicture(options, input);
    std::optional<FileDate> sourceDate;
    if (options.keepDate) sourceDate = ReadFileDate(input);
    const Writer writer(options, input, source);
    FileOutcome outcome;
    switch (options.command) {
    case Command::Resize:
        outcome = Resize(options, source, writer, byteBudget);
        break;
    case Command::RotateLeft:
    case Command::RotateRight: {
        Bitmap bitmap = Decode(source);
        if (options.command == Command::RotateLeft)
            RotateBitmapLeft(bitmap);
        else
            RotateBitmapRight(bitmap);
        writer.WritePixels(bitmap);
        break;
    }
    case Command::Sharpen: {
        Bitmap bitmap = Decode(source);
        SharpenBitmap(bitmap, kResizeSharpenAlpha);
        writer.WritePixels(bitmap);
        break;
    }
    case Command::Help:
        break;
    }
    outcome.warning = writer.warning();
    if (sourceDate && !(outcome.unchanged && options.inPlace))
        SetFileDate(destination, *sourceDate);
    return outcome;
}

} // namespace pictoraft::cli
