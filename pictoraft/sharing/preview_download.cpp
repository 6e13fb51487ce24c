#include "pictoraft/sharing/preview_download.h"

#include "pictoraft/sharing/ftp_error.h"

namespace pictoraft::ftp {

namespace {

std::uint32_t BigEndian16(std::string_view bytes, std::size_t at) {
    return std::uint32_t{static_cast<unsigned char>(bytes[at])} << 8 |
           static_cast<unsigned char>(bytes[at + 1]);
}

bool IsFrameMarker(unsigned char marker) {
    // SOF0-SOF15 without DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

} // namespace

bool ClaimedJpegSize(std::string_view stream, std::uint32_t& width, std::uint32_t& height) {
    if (stream.size() < 2 || stream.substr(0, 2) != "\xFF\xD8") return false;
    std::size_t at = 2;
    while (at + 4 <= stream.size()) {
        if (static_cast<unsigned char>(stream[at]) != 0xFF) return false;
        const auto marker = static_cast<unsigned char>(stream[at + 1]);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return false; // no frame before the data
        const std::uint32_t length = BigEndian16(stream, at + 2);
        if (length < 2) return false;
        if (IsFrameMarker(marker)) {
            // Length, precision, height, width.
            if (at + 9 > stream.size()) return false;
            height = BigEndian16(stream, at + 5);
            width = BigEndian16(stream, at + 7);
            return true;
        }
        at += 2 + length;
    }
    return false;
}

std::string DownloadPreview(FtpClient& client, const std::string& name,
                            const PreviewLimits& limits) {
    std::string bytes;
    bool sizeKnown = false;
    client.Retrieve(name, [&](std::string_view more) {
        if (more.size() > limits.bytes - bytes.size())
            throw FtpLimitError("\"" + name + "\" is larger than " +
                                ByteCountText(static_cast<std::size_t>(limits.bytes)) +
                                ": too large to preview.");
        bytes.append(more);
        std::uint32_t width = 0, height = 0;
        if (!sizeKnown && ClaimedJpegSize(bytes, width, height)) {
            sizeKnown = true;
            if (std::uint64_t{width} * height > limits.pixels)
                throw FtpLimitError("\"" + name + "\" has " + std::to_string(width) + " x " +
                                    std::to_string(height) + " pixels: too large to preview.");
        }
    });
    return bytes;
}

} // namespace pictoraft::ftp
