// Sharpening after a reduction: a five-point cross filter whose weights sum to 1.
#pragma once

#include "pictoraft/picture/bitmap.h"

namespace pictoraft {

// Sharpens the bitmap in place (converting it to 24-bit) with strength alpha: the
// centre weighs alpha - beta and each of the four direct neighbours -beta, where
// beta = (alpha - 1) / 5, in 16.16 fixed point. The outermost rows and columns are kept.
// Throws std::invalid_argument, leaving the bitmap as it was, with
// "Bitmap must be at least 3x3" or, after that check, "Alpha must be >1 and <6".
void SharpenBitmap(Bitmap& bitmap, float alpha);

} // namespace pictoraft
