// Resizing a bitmap with a separable filter: the filter table the user chooses from
// and the resampler that applies it.
#pragma once

#include "pictoraft/picture/bitmap.h"

#include <array>
#include <string_view>

namespace pictoraft {

// A kernel takes a signed distance in source pixels and returns its weight.
using ResampleKernel = float (*)(float distance);

struct ResampleFilter {
    std::string_view name;
    ResampleKernel kernel; // null for the plain stretch
    float support;         // the kernel is zero at this distance and beyond
};

// The cost of a filter grows with its support: a reduction by a factor f reads about
// 2 * support * f source pixels per output value in each pass. Measured on a 12-megapixel
// photo reduced to 640 pixels, relative to Box: Triangle and Hermite 1.4, Bell 1.75,
// B-Spline and Mitchell 2, Lanczos3 2.8; the plain stretch costs next to nothing.
inline constexpr int kResampleFilterCount = 8;
extern const std::array<ResampleFilter, kResampleFilterCount> kResampleFilters;

// Filter indices, the rows of kResampleFilters.
enum ResampleFilterIndex : int {
    // Plain stretch: source rows and columns are dropped or repeated, never blended.
    // The cheapest and roughest; chosen by the user as "NoFilter".
    kFilterNone = 0,
    // Box, support 0.5: averages the pixels under each output pixel. Since weights are
    // not normalised, uneven reductions show brightness steps. Cheapest real filter.
    kFilterBox = 1,
    // Triangle (linear), support 1.0: soft, cheap.
    kFilterTriangle = 2,
    // Hermite cubic, support 1.0: like Triangle with smoother joints, same cost.
    kFilterHermite = 3,
    // Bell (quadratic), support 1.5: smooth, slightly blurred.
    kFilterBell = 4,
    // Cubic B-spline, support 2.0: the default filter of the resize workers; very smooth,
    // never rings, blurs a little (the sharpen step that usually follows restores that).
    kFilterBSpline = 5,
    // Lanczos with three lobes, support 3.0: the sharpest; can ring at hard edges.
    // The widest reach, so the most expensive.
    kFilterLanczos3 = 6,
    // Mitchell-Netravali cubic (B = C = 1/3), support 2.0: a balance of sharpness and
    // ringing, same cost as B-Spline.
    kFilterMitchell = 7,
};

// Resizes source into destination, whose current width and height (each at least 1)
// are the target size; all its pixels are overwritten and it becomes 24-bit. The
// source is converted to 24-bit in place. Index 0 stretches; 1 to 7 resample with that
// row of the filter table, exactly in single precision. Throws std::invalid_argument
// ("Source bitmap too small", a destination side below 1, an index outside the table)
// and std::domain_error ("Division by zero": a side of 1 against a longer source side),
// in both cases before the destination is touched.
void ResampleBitmap(Bitmap& source, Bitmap& destination, int filterIndex);

} // namespace pictoraft
