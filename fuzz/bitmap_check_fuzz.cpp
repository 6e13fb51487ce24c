// The installer's bitmap check. What it accepts is handed to the system, which reads
// the colour table and every pixel row: read them here from an exactly sized copy,
// so that a promise the check cannot keep shows as an overflow.
#include "installer/setup/installer_data_bitmap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

std::uint32_t Little32(const std::uint8_t* at) {
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
           std::uint32_t(at[3]) << 24;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto picture =
        installer::DecodeBitmapFile(std::string(reinterpret_cast<const char*>(data), size));
    if (!picture) return 0;
    const std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[size]);
    std::memcpy(copy.get(), data, size);
    const std::uint64_t pixelOffset = Little32(copy.get() + 10);
    const std::uint64_t stride =
        ((std::uint64_t(picture->width) * picture->bitsPerPixel + 31) / 32) * 4;
    volatile std::uint8_t sum = 0;
    // Header, masks and colour table up to the pixels, then every row.
    for (std::uint64_t at = 0; at < pixelOffset + stride * std::uint64_t(picture->height); ++at)
        sum = std::uint8_t(sum + copy[at]);
    return 0;
}
