// WebP through libwebp: a still picture straight from the decoder, an animation's first
// frame as the animation decoder composes it. The colour profile and Exif block come
// from the container's chunks.
#include "pictoraft/picture/decoded_photo.h"
#include "pictoraft/picture/exif_orientation.h"
#include "pictoraft/picture/picture_error.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include <webp/decode.h>
#include <webp/demux.h>

namespace pictoraft {

namespace {

constexpr char kFormat[] = "WebP";

[[noreturn]] void Fail(VP8StatusCode status) {
    switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
        throw std::bad_alloc();
    case VP8_STATUS_NOT_ENOUGH_DATA:
        ThrowDecodeError(kFormat, "the file ends before the picture does");
    case VP8_STATUS_UNSUPPORTED_FEATURE:
        ThrowDecodeError(kFormat, "the picture uses a kind of WebP this program cannot read");
    case VP8_STATUS_BITSTREAM_ERROR:
        ThrowDecodeError(kFormat, "the picture data is damaged");
    default:
        ThrowDecodeError(kFormat, "the picture data is damaged (decoder status " +
                                      std::to_string(static_cast<int>(status)) + ")");
    }
}

struct DemuxDeleter {
    void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};
struct AnimDecoderDeleter {
    void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

std::vector<std::uint8_t> ChunkBytes(WebPDemuxer* demux, const char* fourcc) {
    WebPChunkIterator chunk{};
    if (!WebPDemuxGetChunk(demux, fourcc, 1, &chunk)) return {};
    std::vector<std::uint8_t> bytes(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
    WebPDemuxReleaseChunkIterator(&chunk);
    return bytes;
}

// The Exif chunk holds the TIFF structure; some writers put JPEG's "Exif\0\0" before it.
std::vector<std::uint8_t> AsExifPayload(std::vector<std::uint8_t> chunk) {
    static constexpr std::uint8_t kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
    if (chunk.empty() || IsExifBlock(chunk)) return chunk;
    chunk.insert(chunk.begin(), std::begin(kExifHeader), std::end(kExifHeader));
    return chunk;
}

Bitmap OntoWhite(const std::uint8_t* bgra, int width, int height, std::size_t stride) {
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        AlphaOntoWhite(bgra + stride * static_cast<std::size_t>(y), width, bitmap.row(y));
    return bitmap;
}

struct Sides {
    int width;
    int height;
};

// The sides a still picture is decoded at: its own, or its proportions with the longer
// side brought down to longSideAtLeast.
Sides DecodedSides(const WebPBitstreamFeatures& features, int longSideAtLeast) {
    const int longSide = std::max(features.width, features.height);
    if (longSideAtLeast <= 0 || longSide <= longSideAtLeast)
        return {features.width, features.height};
    const auto shortSide = [&](int side) {
        const auto scaled = (std::int64_t{side} * longSideAtLeast + longSide / 2) / longSide;
        return static_cast<int>(std::max<std::int64_t>(scaled, 1));
    };
    return features.width >= features.height ? Sides{longSideAtLeast, shortSide(features.height)}
                                             : Sides{shortSide(features.width), longSideAtLeast};
}

Bitmap DecodeStill(std::span<const std::uint8_t> file, const WebPBitstreamFeatures& features,
                   Sides sides) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) ThrowDecodeError(kFormat, "the decoder cannot start");
    config.options.use_threads = 0;
    if (sides.width != features.width || sides.height != features.height) {
        config.options.use_scaling = 1;
        config.options.scaled_width = sides.width;
        config.options.scaled_height = sides.height;
    }
    WebPDecBuffer& output = config.output;
    output.is_external_memory = 1;
    if (!features.has_alpha) {
        Bitmap bitmap(sides.width, sides.height);
        output.colorspace = MODE_BGR;
        output.u.RGBA.rgba = bitmap.data();
        output.u.RGBA.stride = static_cast<int>(bitmap.stride());
        output.u.RGBA.size = bitmap.ByteSize();
        if (const auto status = WebPDecode(file.data(), file.size(), &config);
            status != VP8_STATUS_OK)
            Fail(status);
        return bitmap;
    }
    const std::size_t stride = static_cast<std::size_t>(sides.width) * 4;
    std::vector<std::uint8_t> bgra(stride * static_cast<std::size_t>(sides.height));
    output.colorspace = MODE_BGRA;
    output.u.RGBA.rgba = bgra.data();
    output.u.RGBA.stride = static_cast<int>(stride);
    output.u.RGBA.size = bgra.size();
    if (const auto status = WebPDecode(file.data(), file.size(), &config); status != VP8_STATUS_OK)
        Fail(status);
    return OntoWhite(bgra.data(), sides.width, sides.height, stride);
}

// The first frame as shown: laid on the canvas as the animation says, then onto white.
Bitmap DecodeFirstFrame(std::span<const std::uint8_t> file) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options))
        ThrowDecodeError(kFormat, "the decoder cannot start");
    options.color_mode = MODE_BGRA;
    options.use_threads = 0;
    const WebPData data{file.data(), file.size()};
    const std::unique_ptr<WebPAnimDecoder, AnimDecoderDeleter> decoder(
        WebPAnimDecoderNew(&data, &options));
    if (!decoder) ThrowDecodeError(kFormat, "the picture data is damaged (animation)");
    WebPAnimInfo info{};
    if (!WebPAnimDecoderGetInfo(decoder.get(), &info))
        ThrowDecodeError(kFormat, "the picture data is damaged (animation)");
    std::uint8_t* canvas = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp))
        ThrowDecodeError(kFormat, "the picture data is damaged (first frame)");
    const int width = static_cast<int>(info.canvas_width);
    const int height = static_cast<int>(info.canvas_height);
    return OntoWhite(canvas, width, height, static_cast<std::size_t>(width) * 4);
}

} // namespace

DecodedPhoto DecodeWebp(std::span<const std::uint8_t> file, const PhotoLimits& limits,
                        int longSideAtLeast) {
    WebPBitstreamFeatures features;
    if (const auto status = WebPGetFeatures(file.data(), file.size(), &features);
        status != VP8_STATUS_OK)
        Fail(status);
    // For an animation these are the canvas's sides, which its decoder allocates at once.
    CheckPhotoSize(features.width, features.height, limits, kFormat);

    DecodedPhoto photo;
    if (features.has_animation) {
        photo.pixels = DecodeFirstFrame(file);
    } else {
        const Sides sides = DecodedSides(features, longSideAtLeast);
        photo.pixels = DecodeStill(file, features, sides);
        if (sides.width != features.width || sides.height != features.height) {
            photo.fullWidth = features.width;
            photo.fullHeight = features.height;
        }
    }

    const WebPData data{file.data(), file.size()};
    const std::unique_ptr<WebPDemuxer, DemuxDeleter> demux(WebPDemux(&data));
    if (demux && (WebPDemuxGetI(demux.get(), WEBP_FF_FORMAT_FLAGS) & (ICCP_FLAG | EXIF_FLAG))) {
        photo.iccProfile = ChunkBytes(demux.get(), "ICCP");
        photo.metadata.exif = AsExifPayload(ChunkBytes(demux.get(), "EXIF"));
        if (!photo.metadata.exif.empty()) photo.orientation = ExifOrientation(photo.metadata.exif);
    }
    return photo;
}

} // namespace pictoraft
