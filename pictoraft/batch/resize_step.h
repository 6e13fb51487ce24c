// The resize step of a worker: a new bitmap of the planned size, then optional sharpening.
#pragma once

#include "pictoraft/batch/new_size.h"
#include "pictoraft/picture/bitmap.h"

namespace pictoraft {

// The strength the workers sharpen with after a resize.
inline constexpr float kResizeSharpenAlpha = 2.0f;

// Resamples `decoded` into a new 24-bit bitmap of `size` with the filter table's row
// `filterIndex` (0 is the plain stretch), then sharpens it when asked. Raises when the
// resampler or the sharpen check refuses (e.g. a result under 3 pixels with sharpening).
Bitmap ResizeStep(Bitmap& decoded, PictureSize size, int filterIndex, bool sharpen);

} // namespace pictoraft
