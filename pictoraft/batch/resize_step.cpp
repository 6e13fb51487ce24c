#include "pictoraft/batch/resize_step.h"

#include "pictoraft/picture/resample.h"
#include "pictoraft/picture/sharpen.h"

namespace pictoraft {

Bitmap ResizeStep(Bitmap& decoded, PictureSize size, int filterIndex, bool sharpen) {
    Bitmap resized(size.width, size.height);
    ResampleBitmap(decoded, resized, filterIndex);
    if (sharpen) SharpenBitmap(resized, kResizeSharpenAlpha);
    return resized;
}

} // namespace pictoraft
