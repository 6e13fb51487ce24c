#include "tools/pictoraft-cli/fit_bytes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pictoraft::cli {

namespace {

constexpr int kQualityStep = 5;
constexpr int kSmallestSide = 16;

// The same proportions with the longer side `longer`.
PictureSize Scaled(PictureSize size, int longer) {
    const int current = std::max(size.width, size.height);
    return {std::max(1, MulDiv(size.width, longer, current)),
            std::max(1, MulDiv(size.height, longer, current))};
}

} // namespace

FittedResult FitInBytes(PictureSize size, std::uint64_t budget, bool qualitySteps,
                        const MakePixels& make, const EncodePixels& encode) {
    const Bitmap pixels = make(size);
    FittedResult result{encode(pixels, kStartQuality), size, kStartQuality, false};
    if (result.bytes.size() <= budget) return result;

    int quality = kStartQuality;
    if (qualitySteps) {
        auto bytes = encode(pixels, kLowestQuality);
        if (bytes.size() <= budget) {
            // The highest fitting step lies in [low, high); low fits, high does not.
            int low = kLowestQuality, high = kStartQuality;
            while (high - low > kQualityStep) {
                const int middle = low + (high - low) / (2 * kQualityStep) * kQualityStep;
                auto attempt = encode(pixels, middle);
                if (attempt.size() <= budget) {
                    low = middle;
                    bytes = std::move(attempt);
                } else {
                    high = middle;
                }
            }
            return {std::move(bytes), size, low, false};
        }
        quality = kLowestQuality;
        result.bytes = std::move(bytes);
        result.quality = quality;
    }

    // The bytes grow about as the pixel count does, so the sides shrink with the
    // square root of the excess, a little more to land below rather than just above.
    PictureSize current = size;
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int longer = std::max(current.width, current.height);
        const double ratio =
            std::sqrt(static_cast<double>(budget) / static_cast<double>(result.bytes.size())) *
            0.95;
        const int next = std::min(longer - 1, static_cast<int>(longer * ratio));
        if (next < kSmallestSide) break;
        current = Scaled(size, next);
        result.bytes = encode(make(current), quality);
        result.size = current;
        result.reduced = true;
        if (result.bytes.size() <= budget) return result;
    }
    throw std::runtime_error("Does not fit in " + std::to_string(budget) + " bytes: even " +
                             std::to_string(result.size.width) + " x " +
                             std::to_string(result.size.height) + " pixels" +
                             (qualitySteps ? " at quality " + std::to_string(quality) : "") +
                             " take " + std::to_string(result.bytes.size()) + " bytes");
}

std::string DescribeFit(const FittedResult& result, bool jpeg) {
    std::string text = result.reduced ? "reduced to " : "";
    text += std::to_string(result.size.width) + " x " + std::to_string(result.size.height);
    if (jpeg) text += ", quality " + std::to_string(result.quality);
    return text + ", " + std::to_string(result.bytes.size()) + " bytes";
}

} // namespace pictoraft::cli
