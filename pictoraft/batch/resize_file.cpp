#include "pictoraft/batch/resize_file.h"

#include "pictoraft/picture/jpeg_picture.h"

namespace pictoraft {

void ResizePictureFile(const std::filesystem::path& source,
                       const std::filesystem::path& destination, int targetSize,
                       const ResizeStepCall& step) {
    auto picture = JpegPicture::load(source);
    if (targetSize == 0) {
        picture.save(destination);
        return;
    }
    Bitmap decoded;
    picture.CopyToBitmap(decoded);
    const auto plan = PlanResize({decoded.width(), decoded.height()}, targetSize);
    if (!plan.resize) {
        picture.save(destination);
        return;
    }
    const Bitmap resized = step(decoded, plan.size);
    // A step that returns the wrong size must not write an odd picture.
    if (resized.width() != plan.size.width || resized.height() != plan.size.height)
        throw ResizeError("The resize step returned a picture of the wrong size");
    picture.GivePixels(resized);
    picture.save(destination);
}

} // namespace pictoraft
