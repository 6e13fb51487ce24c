// Stretching a picture to an exact size by blending its four nearest pixels: the
// viewer's "Resize to window".
#pragma once

#include "pictoraft/picture/bitmap.h"

namespace pictoraft {

// Replaces the bitmap by a width x height copy (24-bit) stretched over it, so the
// aspect ratio follows the new size. All arithmetic is single precision:
//   sx = width / (sw - 1), sy = height / (sh - 1);
//   for result row y: py = y / sy, iy = trunc(py), wy1 = py - iy, wy0 = 1 - wy1;
//   for result column x likewise px, ix, wx1, wx0;
//   each channel = round(wx0*wy0*p(ix,iy) + wx1*wy0*p(ix+1,iy) + wx0*wy1*p(ix,iy+1)
//                        + wx1*wy1*p(ix+1,iy+1)), each product taken left to right,
//   the terms added in that order and the sum rounded to nearest, halves to even.
// The result's top-left pixel is the source's top-left pixel. Costs one pass over the
// result, four pixel reads per result pixel.
// Throws, leaving the bitmap as it was: std::invalid_argument ("Source bitmap too
// small") for an empty source or ("Destination bitmap too small") for a width or height
// below 1, std::domain_error ("Division by zero") when a source side is 1, which
// gives that axis no scale.
void ResizeBilinear(Bitmap& bitmap, int width, int height);

} // namespace pictoraft
