// The band-by-band JPEG decoder, with a band height taken from the first byte.
#include "pictoraft/picture/jpeg_codec.h"
#include "pictoraft/picture/picture_error.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace {

constexpr std::int64_t kLargestPixels = std::int64_t(4) << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int kBandRows = 1 + data[0] % 16;
    const std::span<const std::uint8_t> stream(data + 1, size - 1);
    try {
        pictoraft::JpegBandDecoder decoder(stream);
        if (std::int64_t(decoder.width()) * decoder.height() > kLargestPixels) return 0;
        const std::size_t rowBytes = std::size_t(decoder.width()) *
                                     (decoder.format() == pictoraft::PixelFormat::Gray8 ? 1 : 3);
        // Exactly sized rows, so that a write past a row's end is seen.
        std::vector<std::vector<std::uint8_t>> band;
        for (int i = 0; i < kBandRows; ++i)
            band.emplace_back(rowBytes);
        std::vector<std::uint8_t*> rows;
        for (auto& row : band)
            rows.push_back(row.data());
        while (decoder.RowsRead() < decoder.height()) {
            const int left = decoder.height() - decoder.RowsRead();
            const std::size_t count = std::size_t(left < kBandRows ? left : kBandRows);
            if (decoder.ReadRows(std::span<std::uint8_t* const>(rows.data(), count)) <= 0) break;
        }
        decoder.finish();
    } catch (const pictoraft::JpegError&) {
    } catch (const pictoraft::PictureFormatError&) {
    }
    return 0;
}
