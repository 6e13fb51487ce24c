// The copy of a picture the viewer draws when it shows the picture reduced: every
// displayed pixel the average of the source pixels it covers, so a reduced photo looks
// like a photo. Display only: the picture itself and every number the viewer computes
// from it are unchanged.
#pragma once

#include "pictoraft/picture/bitmap.h"

namespace pictoraft {

// A width x height (24-bit) reduction of `source` by area averaging: displayed column i
// covers source columns [i * sw / width, (i + 1) * sw / width), rows likewise, and
// takes their mean, rounded. Needs 1 <= width <= sw and 1 <= height <= sh. Costs one
// addition per source pixel and channel.
Bitmap AreaAverage(const Bitmap& source, int width, int height);

} // namespace pictoraft
