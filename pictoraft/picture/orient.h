// Standing a picture upright by its Exif orientation value (1..8).
#pragma once

#include "pictoraft/picture/bitmap.h"

namespace pictoraft {

// Values 5 to 8 lie on their side: the upright picture's width is the stored height.
bool OrientationSwapsSides(int orientation);

// Turns and mirrors the stored pixels so that they stand upright: 2 mirrors left to
// right, 3 turns half round, 4 mirrors top to bottom, 5 mirrors along the main diagonal,
// 6 turns a quarter clockwise, 7 mirrors along the other diagonal, 8 turns a quarter
// counter-clockwise. 1 and any other value leave the bitmap as it is. Keeps the format.
void OrientBitmap(Bitmap& bitmap, int orientation);

} // namespace pictoraft
