// Quarter turns of a picture, in memory and on a file.
#pragma once

#include "pictoraft/picture/bitmap.h"

#include <filesystem>

namespace pictoraft {

// Clockwise: the result (height x width) has pixel (H-1-y, x) = source (x, y).
void RotateBitmapRight(Bitmap& bitmap);
// Counter-clockwise: the result has pixel (y, W-1-x) = source (x, y).
void RotateBitmapLeft(Bitmap& bitmap);

// Load, stand upright by the Exif orientation (unless autoOrient is false), turn,
// re-encode at quality 90 (progressive stays progressive, the ICC profile stays), write back.
void RotateFileRight(const std::filesystem::path& path, bool autoOrient = true);
void RotateFileLeft(const std::filesystem::path& path, bool autoOrient = true);

} // namespace pictoraft
