// How a resize worker decides what to do with a picture and how large the result is.
#pragma once

#include <stdexcept>

namespace pictoraft {

// number * numerator / denominator through a 64-bit intermediate, rounded to the
// nearest integer with halves away from zero, as Windows' MulDiv. Like it, returns -1
// when the denominator is 0 or the result does not fit in an int.
int MulDiv(int number, int numerator, int denominator);

struct PictureSize {
    int width = 0;
    int height = 0;
    bool operator==(const PictureSize&) const = default;
};

struct ResizePlan {
    // False: write the source bytes unchanged (no resize asked, or the picture already
    // fits: pictures are never enlarged).
    bool resize = false;
    PictureSize size;
};

// A resize that cannot give a picture, e.g. a side that would round to 0 pixels.
class ResizeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// targetSize is the longer side of the result; 0 means no resize. Raises ResizeError
// rather than planning a result without pixels.
ResizePlan PlanResize(PictureSize source, int targetSize);

} // namespace pictoraft
