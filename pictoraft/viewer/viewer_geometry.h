// Where the viewer draws its picture and how a rectangle dragged over it maps to the
// picture's pixels. Portable, so the numbers are tested natively.
#pragma once

#include "pictoraft/picture/bitmap.h"

#include <optional>

namespace pictoraft {

struct Extent {
    int width = 0;
    int height = 0;
    bool operator==(const Extent&) const = default;
};

// Left, top, right, bottom; in window coordinates the corners may be the wrong way round.
struct Corners {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Corners&) const = default;
};

// The size the picture is drawn at, anchored at the client area's top-left corner: its
// own size when it fits, otherwise scaled down to fit with its aspect ratio kept (double
// precision, truncated), never enlarged.
Extent DisplayedSize(Extent picture, Extent client);

// A dragged rectangle as the viewer uses it: corners sorted and clipped to the
// displayed picture, so a drag up or to the left crops like the same drag the other way,
// and a drag past the picture's edge stops at that edge.
Corners NormalisedCrop(Corners dragged, Extent displayed);

// The size "Crop size: %d x %d px" reports for a dragged rectangle: the size of the
// region the crop copies (below), or of the empty region between its mapped corners.
Extent CropCaptionSize(Corners dragged, Extent picture, Extent displayed);

// The picture region the crop copies: each normalised corner times picture / displayed,
// rounded halves to even. Empty (nothing to crop) when the region has no area or
// nothing is displayed.
std::optional<Corners> CropRegion(Corners dragged, Extent picture, Extent displayed);

// A new 24-bit bitmap holding the region's pixels unscaled; the region lies inside the
// picture and has an area.
Bitmap CropBitmap(const Bitmap& picture, const Corners& region);

} // namespace pictoraft
