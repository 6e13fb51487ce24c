// PNG through libpng's simplified reading interface: it handles every bit depth, palette,
// gray, tRNS and interlacing, turns 16 bits into 8 with rounding and converts the file's
// gamma to sRGB. It keeps its own setjmp frame and reports failures as a return value,
// so no longjmp ever crosses our frames. The colour profile and the Exif block it does
// not give are read from their chunks here.
#include "pictoraft/picture/decoded_photo.h"
#include "pictoraft/picture/exif_orientation.h"
#include "pictoraft/picture/picture_error.h"

#include <cstring>
#include <string_view>

#include <png.h>
#include <zlib.h>

namespace pictoraft {

namespace {

constexpr char kFormat[] = "PNG";
constexpr std::size_t kSignatureSize = 8;
// The largest colour profile kept; a real one is a few kilobytes, a display's a few hundred.
constexpr std::size_t kMaxProfileBytes = 16u << 20;

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | bytes[3];
}

struct Chunk {
    std::string_view type;
    std::span<const std::uint8_t> data;
    std::size_t start = 0; // of its length field
    std::size_t end = 0;   // after its CRC
};

// Visits the chunks in file order until `visit` says stop. Returns false when a chunk
// claims more bytes than the file has left: libpng allocates (and clears) what a length
// claims before it finds the end, up to 2 GB for a file of a few bytes.
template <typename Visit> bool ForEachChunk(std::span<const std::uint8_t> file, Visit&& visit) {
    std::size_t at = kSignatureSize;
    while (at + 8 <= file.size()) {
        const std::size_t length = BigEndian32(&file[at]);
        if (at + 12 > file.size() || length > file.size() - at - 12) return false;
        Chunk chunk{{reinterpret_cast<const char*>(&file[at + 4]), 4},
                    file.subspan(at + 8, length),
                    at,
                    at + 12 + length};
        if (!visit(chunk)) return true;
        at = chunk.end;
    }
    return true;
}

std::vector<std::uint8_t> Inflated(std::span<const std::uint8_t> compressed) {
    std::vector<std::uint8_t> out(std::min<std::size_t>(kMaxProfileBytes, 64 * 1024));
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return {};
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    int status = Z_OK;
    while (status == Z_OK) {
        if (stream.total_out == out.size()) {
            if (out.size() >= kMaxProfileBytes) break;
            out.resize(std::min(out.size() * 2, kMaxProfileBytes));
        }
        stream.next_out = out.data() + stream.total_out;
        stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
        status = inflate(&stream, Z_NO_FLUSH);
    }
    const bool whole = status == Z_STREAM_END;
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return whole ? out : std::vector<std::uint8_t>{};
}

// iCCP: a name of 1 to 79 bytes, a zero, the compression method (0), the zlib stream.
std::vector<std::uint8_t> ProfileOf(std::span<const std::uint8_t> data) {
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(data.data(), 0, data.size()));
    if (end == nullptr) return {};
    const std::size_t at = static_cast<std::size_t>(end - data.data()) + 2;
    if (at > data.size() || data[at - 1] != 0) return {};
    return Inflated(data.subspan(at));
}

struct ColourChunks {
    bool whole = true; // no chunk runs past the end of the file
    std::vector<std::uint8_t> profile;
    std::vector<std::uint8_t> exif; // the TIFF structure as eXIf holds it
    bool statesColourSpace = false; // an sRGB or iCCP chunk: gAMA does not apply
    bool hasGamma = false;
};

ColourChunks ReadColourChunks(std::span<const std::uint8_t> file) {
    ColourChunks found;
    found.whole = ForEachChunk(file, [&](const Chunk& chunk) {
        if (chunk.type == "iCCP") {
            found.statesColourSpace = true;
            if (found.profile.empty()) found.profile = ProfileOf(chunk.data);
        } else if (chunk.type == "sRGB") {
            found.statesColourSpace = true;
        } else if (chunk.type == "gAMA") {
            found.hasGamma = true;
        } else if (chunk.type == "eXIf" && found.exif.empty()) {
            found.exif.assign(chunk.data.begin(), chunk.data.end());
        }
        return chunk.type != "IEND";
    });
    return found;
}

// The file without its gAMA chunk: with an sRGB or iCCP chunk the pixels are what that
// chunk says they are, while libpng would still convert them by the stated gamma.
std::vector<std::uint8_t> WithoutGamma(std::span<const std::uint8_t> file) {
    std::vector<std::uint8_t> kept(file.begin(), file.end());
    std::size_t removed = 0;
    ForEachChunk(file, [&](const Chunk& chunk) {
        if (chunk.type == "gAMA") {
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(chunk.start - removed),
                       kept.begin() + static_cast<std::ptrdiff_t>(chunk.end - removed));
            removed += chunk.end - chunk.start;
        }
        return chunk.type != "IDAT";
    });
    return kept;
}

std::string InWords(const char* libraryText) {
    const std::string_view text(libraryText);
    if (text.find("Not enough image data") != std::string_view::npos ||
        text.find("read beyond end of data") != std::string_view::npos ||
        text.find("Read Error") != std::string_view::npos)
        return "the file ends before the picture does";
    if (text.find("Not a PNG file") != std::string_view::npos)
        return "the file is not a PNG picture";
    return "the picture data is damaged (" + std::string(text) + ")";
}

// Frees libpng's reading state on every way out.
struct ImageReader {
    png_image image{};
    ImageReader() { image.version = PNG_IMAGE_VERSION; }
    ~ImageReader() { png_image_free(&image); }
    ImageReader(const ImageReader&) = delete;
    ImageReader& operator=(const ImageReader&) = delete;

    [[noreturn]] void fail() const {
        if (std::strstr(image.message, "out of memory") != nullptr) throw std::bad_alloc();
        ThrowDecodeError(kFormat, InWords(image.message));
    }
};

} // namespace

DecodedPhoto DecodePng(std::span<const std::uint8_t> file, const PhotoLimits& limits) {
    ColourChunks colour = ReadColourChunks(file);
    if (!colour.whole) ThrowDecodeError(kFormat, "the file ends before the picture does");
    std::vector<std::uint8_t> filtered;
    if (colour.statesColourSpace && colour.hasGamma) {
        filtered = WithoutGamma(file);
        file = filtered;
    }

    ImageReader reader;
    png_image& image = reader.image;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) reader.fail();
    CheckPhotoSize(image.width, image.height, limits, kFormat);

    const bool gray = (image.format & PNG_FORMAT_FLAG_COLOR) == 0;
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // Without a gAMA or sRGB chunk, 16-bit samples are sRGB values like 8-bit ones, as
    // every editor writes them; libpng would otherwise take them for linear light.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    DecodedPhoto photo;
    if (alpha) {
        // Laid onto white here rather than by libpng, which blends in linear light: a
        // viewer or browser blends the stored values, and the result should look the same.
        image.format = PNG_FORMAT_BGRA;
        // Counted in 64 bits: libpng's own size macro works in 32.
        const std::uint64_t bytes = std::uint64_t{image.width} * image.height * 4;
        if (bytes > std::vector<std::uint8_t>().max_size()) throw std::bad_alloc();
        std::vector<std::uint8_t> bgra(static_cast<std::size_t>(bytes));
        if (!png_image_finish_read(&image, nullptr, bgra.data(), 0, nullptr)) reader.fail();
        photo.pixels = Bitmap(static_cast<int>(image.width), static_cast<int>(image.height));
        const std::size_t stride = std::size_t{image.width} * 4;
        for (int y = 0; y < photo.pixels.height(); ++y)
            AlphaOntoWhite(&bgra[stride * static_cast<std::size_t>(y)], photo.pixels.width(),
                           photo.pixels.row(y));
        if (gray) {
            // White behind gray stays gray: keep the one channel, as for a gray JPEG.
            Bitmap grayPixels(photo.pixels.width(), photo.pixels.height(), PixelFormat::Gray8);
            for (std::size_t i = 0; i < grayPixels.ByteSize(); ++i)
                grayPixels.data()[i] = photo.pixels.data()[3 * i];
            photo.pixels = std::move(grayPixels);
        }
    } else {
        image.format = gray ? PNG_FORMAT_GRAY : PNG_FORMAT_BGR;
        photo.pixels = Bitmap(static_cast<int>(image.width), static_cast<int>(image.height),
                              gray ? PixelFormat::Gray8 : PixelFormat::Bgr24);
        if (!png_image_finish_read(&image, nullptr, photo.pixels.data(), 0, nullptr)) reader.fail();
    }

    photo.iccProfile = std::move(colour.profile);
    if (!colour.exif.empty()) {
        static constexpr std::uint8_t kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
        photo.metadata.exif.assign(std::begin(kExifHeader), std::end(kExifHeader));
        photo.metadata.exif.insert(photo.metadata.exif.end(), colour.exif.begin(),
                                   colour.exif.end());
        photo.orientation = ExifOrientation(photo.metadata.exif);
    }
    return photo;
}

} // namespace pictoraft
