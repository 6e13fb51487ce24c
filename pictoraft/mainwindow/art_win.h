// The program's own pictures, drawn in code: the default preview picture and the logo.
#pragma once

#include "pictoraft/picture/bitmap.h"

#include <windows.h>

namespace pictoraft {

// 232 x 171 design pixels, drawn at the display's scale: a landscape under a sky with a sun.
Bitmap DrawDefaultPicture();

// 141 x 58 design pixels, drawn at the display's scale: the program's name in `font`'s face,
// enlarged, on a soft gradient.
Bitmap DrawLogo(HFONT font);

} // namespace pictoraft
