// The resize worker's body without its thread: what happens to one picture file.
#pragma once

#include "pictoraft/batch/new_size.h"
#include "pictoraft/picture/bitmap.h"
#include "pictoraft/picture/photo_metadata.h"
#include "pictoraft/picture/stop_signal.h"

#include <filesystem>
#include <functional>

namespace pictoraft {

// Makes the resized bitmap of the given size from the decoded picture. The program
// runs it on its user-interface thread; it may raise to abandon the picture.
using ResizeStepCall = std::function<Bitmap(Bitmap& decoded, PictureSize size)>;

// Loads the picture file at `source` (LoadPhoto's formats) and writes `destination`
// (which may be the same path): for a JPEG, a byte copy when targetSize is 0 or the
// picture already fits (an orientation tag then travels with the untouched bytes),
// otherwise the result of `step` re-encoded (a progressive source stays progressive, its
// ICC profile is kept). With autoOrient the decoded pixels are first stood upright by
// their Exif orientation, so the step gets the upright picture and targetSize applies to
// its upright sides; without it the stored pixels are resized as they are. The details
// the result carries are `metadata`'s choice (a byte copy is filtered in
// MetadataMode::Safe). Any failure raises, and then nothing has been written. A PNG,
// WebP or HEIF source is always encoded as a JPEG (of its own size when it fits),
// whatever the destination's name.
void ResizePictureFile(const std::filesystem::path& source,
                       const std::filesystem::path& destination, int targetSize,
                       const ResizeStepCall& step, bool autoOrient = true,
                       MetadataMode metadata = MetadataMode::None);

// The filter and sharpening a resize uses, asked for when its step starts.
struct StepChoice {
    int filterIndex = 0;
    bool sharpen = false;
};

// ResizePictureFile's result with the step ResizeStep(filter, sharpen), where `choose`
// is asked at the moment decoding for the resize starts. With a filter (1 to 7) the
// JPEG rows go through the resampler band by band, so the full-size picture is never in
// memory at once; the plain stretch decodes first. A picture that fits is still decoded
// (and dropped) before its bytes are copied, so a damaged one fails. autoOrient and the
// ICC profile and the details work as in ResizePictureFile; with a filter the resampler
// gets the stored sides and the small result is stood upright afterwards. Once `stop`
// is requested, decoding raises PictureStopped between rows and nothing is written.
// PNG, WebP and HEIF sources are decoded whole and always encoded, as in ResizePictureFile
// (a stop is then noticed after decoding and after resizing).
void ResizePictureFileBanded(const std::filesystem::path& source,
                             const std::filesystem::path& destination, int targetSize,
                             const std::function<StepChoice()>& choose, bool autoOrient = true,
                             MetadataMode metadata = MetadataMode::None, StopSignal stop = {});

} // namespace pictoraft
