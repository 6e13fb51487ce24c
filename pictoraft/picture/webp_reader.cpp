// WebP through libwebp: a still picture straight from the decoder, an animation's first
// frame as the animation decoder composes it. The colour profile and Exif block come
// from the container's chunks.
#include "pictoraft/picture/decoded_photo.h"
#include "pictoraft/picture/exif_orientation.h"
#include "pictoraft/picture/picture_error.h"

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

Bitmap DecodeStill(std::span<const std::uint8_t> file, const WebPBitstreamFeatures& features) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) ThrowDecodeError(kFormat, "the decoder cannot start");
    config.options.use_threads = 0;
    WebPDecBuffer& output = config.output;
    output.is_external_memory = 1;
    if (!features.has_alpha) {
        Bitmap bitmap(features.width, features.height);
        output.colorspace = MODE_BGR;
        output.u.RGBA.rgba = bitmap.data();
        output.u.RGBA.stride = static_cast<int>(bitmap.stride());
        output.u.RGBA.size = bitmap.ByteSize();
        if (const auto status = WebPDecode(file.data(), file.size(), &config);
            status != VP8_STATUS_OK)
            Fail(status);
        return bitmap;
    }
    const std::size_t stride = static_cast<std::size_t>(features.width) * 4;
    std::vector<std::uint8_t> bgra(stride * static_cast<std::size_t>(features.height));
    output.colorspace = MODE_BGRA;
    output.u.RGBA.rgba = bgra.data();
    output.u.RGBA.stride = static_cast<int>(stride);
    output.u.RGBA.size = bgra.size();
    if (const auto status = WebPDecode(file.data(), file.size(), &config); status != VP8_STATUS_OK)
        Fail(status);
    return OntoWhite(bgra.data(), features.width, features.height, stride);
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

DecodedPhoto DecodeWebp(std::span<const std::uint8_t> file, const PhotoLimits& limits) {
    WebPBitstreamFeatures features;
    if (const auto status = WebPGetFeatures(file.data(), file.size(), &features);
        status != VP8_STATUS_OK)
        Fail(status);
    // For an animation these are the canvas's sides, which its decoder allocates at once.
    CheckPhotoSize(features.width, features.height, limits, kFormat);

    DecodedPhoto photo;
    photo.pixels = features.has_animation ? DecodeFirstFrame(file) : DecodeStill(file, features);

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
