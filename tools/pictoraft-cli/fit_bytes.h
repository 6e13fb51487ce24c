// Making a result fit a number of bytes: lower JPEG quality first, then fewer pixels.
#pragma once

#include "pictoraft/batch/new_size.h"
#include "pictoraft/picture/bitmap.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pictoraft::cli {

inline constexpr int kStartQuality = 90;
inline constexpr int kLowestQuality = 40;

struct FittedResult {
    std::vector<std::uint8_t> bytes;
    PictureSize size;
    int quality = kStartQuality;
    bool reduced = false; // fewer pixels than asked
};

using MakePixels = std::function<Bitmap(PictureSize)>;
using EncodePixels = std::function<std::vector<std::uint8_t>(const Bitmap&, int quality)>;

// Encodes make(size) at quality 90; when that is more than `budget` bytes, the highest
// quality in steps of 5 down to 40 that fits (found by halving the range, as the size
// falls with the quality); when even 40 is too large, smaller pictures of the same
// proportions at quality 40, each made afresh by make(). Without quality steps (a BMP
// result) only the size is lowered. Raises std::runtime_error when a picture of 16
// pixels on its longer side still does not fit.
FittedResult FitInBytes(PictureSize size, std::uint64_t budget, bool qualitySteps,
                        const MakePixels& make, const EncodePixels& encode);

// "640 x 480, quality 75, 148213 bytes", with "reduced to" when the size was lowered.
std::string DescribeFit(const FittedResult& result, bool jpeg);

} // namespace pictoraft::cli
