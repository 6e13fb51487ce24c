#include "pictoraft/picture/resample.h"

#include "pictoraft/picture/resample_passes.h"

#include <stdexcept>
#include <utility>

namespace pictoraft {

namespace resample {

void ResampleWithEngine(Engine engine, Bitmap& source, Bitmap& destination, int filterIndex) {
    if (filterIndex < 0 || filterIndex >= kResampleFilterCount)
        throw std::invalid_argument("Filter index out of range");
    if (source.width() < 1 || source.height() < 1)
        throw std::invalid_argument("Source bitmap too small");
    if (destination.width() < 1 || destination.height() < 1)
        throw std::invalid_argument("Destination bitmap too small");
    const ResampleFilter& filter = kResampleFilters[filterIndex];
    const int sourceWidth = source.width(), sourceHeight = source.height();
    const int width = destination.width(), height = destination.height();

    if (filter.kernel == nullptr) {
        source.ToBgr24();
        Bitmap stretched(width, height);
        Stretch(source, stretched);
        destination = std::move(stretched);
        return;
    }

    // Both axes are checked before any work, so a failing call leaves the destination as
    // it was.
    if (AxisScale(sourceHeight, height) == 0.0f || AxisScale(sourceWidth, width) == 0.0f)
        throw std::domain_error("Division by zero");
    source.ToBgr24();

    Bitmap work(width, sourceHeight);
    {
        const ContributionLists columns(filter, sourceWidth, width);
        HorizontalPass(engine, source, work, columns, 0, sourceHeight);
    }
    if (destination.format() != PixelFormat::Bgr24) destination = Bitmap(width, height);
    const ContributionLists rows(filter, sourceHeight, height);
    VerticalPass(engine, work, destination, rows, 0, height);
}

} // namespace resample

void ResampleBitmap(Bitmap& source, Bitmap& destination, int filterIndex) {
    resample::ResampleWithEngine(resample::FastestEngine(), source, destination, filterIndex);
}

} // namespace pictoraft
