// The WebP reader on whole files, behind a small pixel limit.
#include "pictoraft/picture/decoded_photo.h"
#include "pictoraft/picture/picture_error.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

// Larger pictures are refused from the header: the limit is a question of its own, and
// decoding them would only slow the search down.
constexpr pictoraft::PhotoLimits kLimits{std::uint64_t(4) << 20};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const pictoraft::DecodedPhoto photo = pictoraft::DecodeWebp(std::span(data, size), kLimits);
        (void)photo;
    } catch (const pictoraft::PictureFormatError&) {
    } catch (const pictoraft::PictureTooLarge&) {
    }
    return 0;
}
