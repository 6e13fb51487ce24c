// The resize worker's body without its thread: what happens to one picture file.
#pragma once

#include "pictoraft/batch/new_size.h"
#include "pictoraft/picture/bitmap.h"

#include <filesystem>
#include <functional>

namespace pictoraft {

// Makes the resized bitmap of the given size from the decoded picture. The program
// runs it on its user-interface thread; it may raise to abandon the picture.
using ResizeStep = std::function<Bitmap(Bitmap& decoded, PictureSize size)>;

// Loads the JPEG file at `source` and writes `destination` (which may be the same
// path): a byte copy when targetSize is 0 or the picture already fits (an orientation
// tag then travels with the untouched bytes), otherwise the result of `step`
// re-encoded (a progressive source stays progressive, its ICC profile is kept). With
// autoOrient the decoded pixels are first stood upright by their Exif orientation, so
// the step gets the upright picture and targetSize applies to its upright sides;
// without it the stored pixels are resized as they are. Any failure raises, and then
// nothing has been written.
void ResizePictureFile(const std::filesystem::path& source,
                       const std::filesystem::path& destination, int targetSize,
                       const ResizeStep& step, bool autoOrient = true);

} // namespace pictoraft
