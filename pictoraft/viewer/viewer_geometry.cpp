#include "pictoraft/viewer/viewer_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pictoraft {

namespace {

// Rounded to the nearest integer, halves to even (the default rounding mode).
int Round(double value) {
    return static_cast<int>(std::nearbyint(value));
}

double Factor(int picture, int displayed) {
    return static_cast<double>(picture) / static_cast<double>(displayed);
}

} // namespace

Extent DisplayedSize(Extent picture, Extent client) {
    const int pw = picture.width, ph = picture.height;
    const int cw = client.width, ch = client.height;
    if (pw <= cw && ph <= ch) return {pw, ph};
    const double aspect = static_cast<double>(pw) / static_cast<double>(ph);
    int width = 0, height = 0;
    if (ph < pw) {
        width = cw;
        height = static_cast<int>(std::trunc(cw / aspect));
        if (height > ch) {
            height = ch;
            width = static_cast<int>(std::trunc(ch * aspect));
        }
    } else {
        height = ch;
        width = static_cast<int>(std::trunc(ch * aspect));
        if (width > cw) {
            width = cw;
            height = static_cast<int>(std::trunc(cw / aspect));
        }
    }
    return {width, height};
}

Corners NormalisedCrop(Corners dragged, Extent displayed) {
    auto clip = [](int value, int limit) { return std::clamp(value, 0, std::max(limit, 0)); };
    return {clip(std::min(dragged.left, dragged.right), displayed.width),
            clip(std::min(dragged.top, dragged.bottom), displayed.height),
            clip(std::max(dragged.left, dragged.right), displayed.width),
            clip(std::max(dragged.top, dragged.bottom), displayed.height)};
}

namespace {

// The normalised corners mapped onto the picture; the clamp only guards against a
// last-bit overshoot, the displayed edge mapping onto the picture's edge.
Corners PictureCorners(Corners dragged, Extent picture, Extent displayed) {
    const Corners crop = NormalisedCrop(dragged, displayed);
    const double fx = Factor(picture.width, displayed.width);
    const double fy = Factor(picture.height, displayed.height);
    return {std::clamp(Round(crop.left * fx), 0, picture.width),
            std::clamp(Round(crop.top * fy), 0, picture.height),
            std::clamp(Round(crop.right * fx), 0, picture.width),
            std::clamp(Round(crop.bottom * fy), 0, picture.height)};
}

} // namespace

Extent CropCaptionSize(Corners dragged, Extent picture, Extent displayed) {
    if (displayed.width < 1 || displayed.height < 1) return {};
    // The size the crop will make: the mapped corners' distance, not the mapped
    // distance, which can round one pixel the other way.
    const Corners region = PictureCorners(dragged, picture, displayed);
    return {region.right - region.left, region.bottom - region.top};
}

std::optional<Corners> CropRegion(Corners dragged, Extent picture, Extent displayed) {
    if (displayed.width < 1 || displayed.height < 1) return std::nullopt;
    const Corners region = PictureCorners(dragged, picture, displayed);
    if (region.right <= region.left || region.bottom <= region.top) return std::nullopt;
    return region;
}

Bitmap CropBitmap(const Bitmap& picture, const Corners& region) {
    if (picture.format() != PixelFormat::Bgr24) {
        Bitmap colour = picture;
        colour.ToBgr24();
        return CropBitmap(colour, region);
    }
    const Bitmap& source = picture;
    Bitmap cropped(region.right - region.left, region.bottom - region.top);
    for (int y = 0; y < cropped.height(); ++y)
        std::memcpy(cropped.row(y), source.row(region.top + y) + 3 * region.left, cropped.stride());
    return cropped;
}

} // namespace pictoraft
