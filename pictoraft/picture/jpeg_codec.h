// JPEG streams to bitmaps and back, over libjpeg. Raise JpegError with libjpeg's
// message code when the library rejects the data.
#pragma once

#include "pictoraft/picture/bitmap.h"
#include "pictoraft/picture/photo_metadata.h"
#include "pictoraft/picture/stop_signal.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace pictoraft {

struct JpegHeader {
    int width = 0;
    int height = 0;
    bool progressive = false; // more than one scan
    int components = 0;
    int orientation = 1;                  // Exif orientation 1..8; 1 when absent or damaged
    std::vector<std::uint8_t> iccProfile; // the APP2 ICC_PROFILE chunks joined; empty if none
    SourceMetadata metadata;              // Exif, XMP, IPTC and comments as found
};

// How EncodeJpeg writes a stream.
struct JpegEncoding {
    bool progressive = false;
    int quality = 90;
    // Written as APP2 chunks when it describes RGB data, the only kind the result holds;
    // any other profile (a CMYK or gray source's) would misdescribe the new pixels.
    std::span<const std::uint8_t> iccProfile;
    // Details segments (MetadataForResult's), written before the profile.
    std::span<const JpegSegment> segments;
};

JpegHeader ReadJpegHeader(std::span<const std::uint8_t> stream);

// DecodeJpeg a few rows at a time, so that a caller can use each band while it is still
// in the cache instead of keeping the whole picture. DecodeJpeg itself reads this way.
class JpegBandDecoder {
public:
    // Reads the header; raises JpegError when the decoder refuses it. Once `stop` is
    // requested, the next rows (or the next scan of a progressive stream) raise
    // PictureStopped instead.
    explicit JpegBandDecoder(std::span<const std::uint8_t> stream, StopSignal stop = {});
    ~JpegBandDecoder();
    JpegBandDecoder(const JpegBandDecoder&) = delete;
    JpegBandDecoder& operator=(const JpegBandDecoder&) = delete;

    int width() const;
    int height() const;
    // Gray8 for grayscale streams, Bgr24 for all others (CMYK and YCCK converted).
    PixelFormat format() const;
    int RowsRead() const;

    // Decodes the next rows, as many as there are pointers and rows left, each into
    // width() pixels of format(). Decoding starts with the first call, so a caller can
    // refuse the picture (or allocate for it) after the header and before libjpeg's own
    // buffers are made. Returns the number of rows written.
    int ReadRows(std::span<std::uint8_t* const> rows);

    // After the last row: reads the rest of the stream; raises what the decoder finds there.
    void finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Full size with the accurate integer transform. Colour streams give Bgr24 pixels,
// grayscale streams Gray8. CMYK and YCCK streams are converted to colour (Adobe's
// inverted convention when the stream carries Adobe's marker). A stream whose data runs
// short while pixels are still owed, or whose progressive scans stop before every
// coefficient is complete, is refused rather than decoded with a gray lower part; one
// that lacks only its end marker is decoded. Pixels are as stored (see OrientBitmap).
// Raises PictureStopped once `stop` is requested.
Bitmap DecodeJpeg(std::span<const std::uint8_t> stream, StopSignal stop = {});

// A new JFIF stream with libjpeg's defaults, always three components; simple
// progression when asked, otherwise single-scan baseline. No metadata but the profile
// and the segments given.
std::vector<std::uint8_t> EncodeJpeg(const Bitmap& bitmap, const JpegEncoding& encoding);
// The same at quality 90 without a profile.
std::vector<std::uint8_t> EncodeJpeg(const Bitmap& bitmap, bool progressive);

// Whether an ICC profile describes RGB data (its header's colour space field).
bool IsRgbProfile(std::span<const std::uint8_t> profile);

} // namespace pictoraft
