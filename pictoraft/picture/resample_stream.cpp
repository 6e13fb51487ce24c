#include "pictoraft/picture/resample_stream.h"

#include "pictoraft/picture/jpeg_codec.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace pictoraft {

namespace {

// The same checks in the same order as ResampleBitmap, so both refuse alike.
const ResampleFilter& CheckedFilter(int sourceWidth, int sourceHeight, int width, int height,
                                    int filterIndex) {
    if (filterIndex < 0 || filterIndex >= kResampleFilterCount)
        throw std::invalid_argument("Filter index out of range");
    if (sourceWidth < 1 || sourceHeight < 1) throw std::invalid_argument("Source bitmap too small");
    if (width < 1 || height < 1) throw std::invalid_argument("Destination bitmap too small");
    const ResampleFilter& filter = kResampleFilters[filterIndex];
    if (filter.kernel == nullptr)
        throw std::invalid_argument("The plain stretch has no streaming form");
    if (resample::AxisScale(sourceHeight, height) == 0.0f ||
        resample::AxisScale(sourceWidth, width) == 0.0f)
        throw std::domain_error("Division by zero");
    return filter;
}

// "To 24-bit" for one row: three equal channels per gray level.
void WidenGrayRow(const std::uint8_t* gray, int width, std::uint8_t* bgr) {
    for (int x = 0; x < width; ++x)
        bgr[3 * x] = bgr[3 * x + 1] = bgr[3 * x + 2] = gray[x];
}

} // namespace

ResampleStream::ResampleStream(int sourceWidth, int sourceHeight, int width, int height,
                               int filterIndex, resample::Engine engine)
    : engine_(engine),
      filter_(CheckedFilter(sourceWidth, sourceHeight, width, height, filterIndex)),
      sourceWidth_(sourceWidth), sourceHeight_(sourceHeight), width_(width), height_(height),
      work_(width, sourceHeight) {
    columns_.emplace(filter_, sourceWidth, width);
    pass_.emplace(engine, *columns_, 3 * static_cast<std::size_t>(sourceWidth));
}

void ResampleStream::TakeRows(std::span<const std::uint8_t* const> rows) {
    const int count = static_cast<int>(rows.size());
    if (!pass_ || count > sourceHeight_ - rowsTaken_)
        throw std::logic_error("More rows than the source has");
    std::uint8_t* workRows[kBandRows];
    for (int first = 0; first < count; first += kBandRows) {
        const int bandCount = std::min(kBandRows, count - first);
        for (int r = 0; r < bandCount; ++r)
            workRows[r] = work_.row(rowsTaken_ + r);
        pass_->run(rows.data() + first, workRows, bandCount);
        rowsTaken_ += bandCount;
    }
}

Bitmap ResampleStream::finish() {
    if (!pass_ || rowsTaken_ != sourceHeight_) throw std::logic_error("Source rows are missing");
    pass_.reset();
    columns_.reset();
    Bitmap destination(width_, height_);
    const resample::ContributionLists rows(filter_, sourceHeight_, height_);
    resample::VerticalPass(engine_, work_, destination, rows, 0, height_);
    work_ = Bitmap();
    return destination;
}

Bitmap DecodeJpegResampled(std::span<const std::uint8_t> stream, int width, int height,
                           int filterIndex, resample::Engine engine, StopSignal stop) {
    JpegBandDecoder decoder(stream, stop);
    const int sourceWidth = decoder.width();
    ResampleStream resampler(sourceWidth, decoder.height(), width, height, filterIndex, engine);

    const bool gray = decoder.format() == PixelFormat::Gray8;
    const int kBandRows = ResampleStream::kBandRows;
    Bitmap band(sourceWidth, kBandRows, decoder.format());
    Bitmap widened = gray ? Bitmap(sourceWidth, kBandRows) : Bitmap();
    std::uint8_t* decoded[kBandRows];
    const std::uint8_t* bgr[kBandRows];
    for (int r = 0; r < kBandRows; ++r) {
        decoded[r] = band.row(r);
        bgr[r] = gray ? widened.row(r) : band.row(r);
    }
    while (resampler.RowsTaken() < resampler.SourceHeight()) {
        const int count = decoder.ReadRows(std::span<std::uint8_t* const>(decoded));
        if (gray)
            for (int r = 0; r < count; ++r)
                WidenGrayRow(band.row(r), sourceWidth, widened.row(r));
        resampler.TakeRows({bgr, static_cast<std::size_t>(count)});
    }
    decoder.finish();
    return resampler.finish();
}

} // namespace pictoraft
