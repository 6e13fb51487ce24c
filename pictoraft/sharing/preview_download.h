// A server picture received into memory for the preview, within the limits the
// picture core keeps for one picture.
#pragma once

#include "pictoraft/picture/bitmap.h"
#include "pictoraft/sharing/ftp_client.h"

#include <cstdint>
#include <string>

namespace pictoraft::ftp {

struct PreviewLimits {
    std::uint64_t bytes = Bitmap::kMaxBytes; // the largest file the picture core reads
    // The most pixels a 24-bit bitmap may hold: the form the preview shows.
    std::uint64_t pixels = Bitmap::kMaxBytes / 3;
};

// The file's bytes. A JPEG whose frame header claims more pixels than allowed is
// refused as soon as the header has arrived, any file once it passes the byte limit:
// the transfer stops, the connection is dropped and FtpLimitError says why.
std::string DownloadPreview(FtpClient& client, const std::string& name,
                            const PreviewLimits& limits = {});

// The width and height a JPEG stream's frame header states, once `stream` reaches it;
// false while more bytes are needed or when the stream is no JPEG.
bool ClaimedJpegSize(std::string_view stream, std::uint32_t& width, std::uint32_t& height);

} // namespace pictoraft::ftp
