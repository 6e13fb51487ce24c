// The picture layer's BMP reader.
#include "pictoraft/picture/bmp_codec.h"
#include "pictoraft/picture/picture_error.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const pictoraft::Bitmap bitmap =
            pictoraft::DecodeBmp(std::span<const std::uint8_t>(data, size));
        (void)bitmap;
    } catch (const pictoraft::PictureFormatError&) {
    }
    return 0;
}
