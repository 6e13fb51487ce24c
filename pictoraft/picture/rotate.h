// Quarter turns of a picture, in memory and on a file.
#pragma once

#include "pictoraft/picture/bitmap.h"
#include "pictoraft/picture/photo_metadata.h"

#include <filesystem>

namespace pictoraft {

// Clockwise: the result (height x width) has pixel (H-1-y, x) = source (x, y).
void RotateBitmapRight(Bitmap& bitmap);
// Counter-clockwise: the result has pixel (y, W-1-x) = source (x, y).
void RotateBitmapLeft(Bitmap& bitmap);

// Load, stand upright by the Exif orientation (unless autoOrient is false), turn,
// re-encode at quality 90 (progressive stays progressive, the ICC profile stays, the
// details as `metadata` says), write back.
void RotateFileRight(const std::filesystem::path& path, bool autoOrient = true,
                     MetadataMode metadata = MetadataMode::None);
void RotateFileLeft(const std::filesystem::path& path, bool autoOrient = true,
                    MetadataMode metadata = MetadataMode::None);

} // namespace pictoraft
