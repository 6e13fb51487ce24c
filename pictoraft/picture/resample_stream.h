// ResampleBitmap fed with a few source rows at a time: each band goes through the
// horizontal pass as it arrives, so a decoder can hand its rows over while they are hot
// in the cache and the full-size picture never exists. Gives ResampleBitmap's bytes.
#pragma once

#include "pictoraft/picture/bitmap.h"
#include "pictoraft/picture/resample.h"
#include "pictoraft/picture/resample_contributions.h"
#include "pictoraft/picture/resample_passes.h"
#include "pictoraft/picture/resample_simd.h"
#include "pictoraft/picture/stop_signal.h"

#include <cstdint>
#include <optional>
#include <span>

namespace pictoraft {

class ResampleStream {
public:
    // Raises what ResampleBitmap raises for these sizes and this filter, before any work.
    // The plain Stretch (index 0) has no streaming form: std::invalid_argument.
    ResampleStream(int sourceWidth, int sourceHeight, int width, int height, int filterIndex,
                   resample::Engine engine = resample::FastestEngine());
    // The band pass refers to the column lists held here.
    ResampleStream(const ResampleStream&) = delete;
    ResampleStream& operator=(const ResampleStream&) = delete;

    // Rows per band that suit the engines best; any count works.
    static constexpr int kBandRows = resample::kStripRows;

    int SourceWidth() const { return sourceWidth_; }
    int SourceHeight() const { return sourceHeight_; }
    int RowsTaken() const { return rowsTaken_; }

    // The next source rows, top to bottom: each 3 * sourceWidth bytes (blue, green, red).
    // Raises std::logic_error when more rows come than the source has.
    void TakeRows(std::span<const std::uint8_t* const> rows);

    // After the last source row: the vertical pass makes the 24-bit destination.
    // Raises std::logic_error when rows are missing.
    Bitmap finish();

private:
    resample::Engine engine_;
    const ResampleFilter& filter_;
    int sourceWidth_, sourceHeight_;
    int width_, height_;
    int rowsTaken_ = 0;
    std::optional<resample::ContributionLists> columns_;
    std::optional<resample::HorizontalBandPass> pass_;
    Bitmap work_;
};

// Decodes a JPEG stream band by band straight into a ResampleStream: the bytes of
// DecodeJpeg followed by ResampleBitmap to width x height with filter 1..7, without the
// full-size bitmap. Gray and CMYK streams are converted as DecodeJpeg converts them.
// Raises JpegError for a stream the decoder refuses, and the resampler's errors before
// any decoding work; PictureStopped between bands once `stop` is requested.
Bitmap DecodeJpegResampled(std::span<const std::uint8_t> stream, int width, int height,
                           int filterIndex, resample::Engine engine = resample::FastestEngine(),
                           StopSignal stop = {});

} // namespace pictoraft
