// The whole-file JPEG decoder.
#include "pictoraft/picture/jpeg_codec.h"
#include "pictoraft/picture/picture_error.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

// Pictures above this are skipped: their cost is the decoder's size limit, a
// question of its own, and they would only slow the search down.
constexpr std::int64_t kLargestPixels = std::int64_t(4) << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> stream(data, size);
    try {
        const pictoraft::JpegHeader header = pictoraft::ReadJpegHeader(stream);
        if (std::int64_t(header.width) * header.height > kLargestPixels) return 0;
        const pictoraft::Bitmap bitmap = pictoraft::DecodeJpeg(stream);
        (void)bitmap;
    } catch (const pictoraft::JpegError&) {
    } catch (const pictoraft::PictureFormatError&) {
    }
    return 0;
}
