// The filter kernels. Every formula is evaluated in single precision, left to right as
// written, with a power taken as one unit (t² is t·t, t³ is t·t·t), so that each weight
// has exactly one correct bit pattern on every build.
#include "pictoraft/picture/resample.h"

#include <cmath>

namespace pictoraft {

namespace {

float BoxKernel(float x) {
    return (x > -0.5f && x <= 0.5f) ? 1.0f : 0.0f;
}

float TriangleKernel(float x) {
    const float t = std::fabs(x);
    return t < 1.0f ? 1.0f - t : 0.0f;
}

float HermiteKernel(float x) {
    const float t = std::fabs(x);
    if (t >= 1.0f) return 0.0f;
    return (2.0f * t - 3.0f) * (t * t) + 1.0f;
}

float BellKernel(float x) {
    const float t = std::fabs(x);
    if (t < 0.5f) return 0.75f - t * t;
    if (t < 1.5f) {
        const float u = t - 1.5f;
        return 0.5f * (u * u);
    }
    return 0.0f;
}

float BSplineKernel(float x) {
    const float t = std::fabs(x);
    if (t < 1.0f) return 0.5f * (t * t * t) - t * t + 2.0f / 3.0f;
    if (t < 2.0f) {
        const float u = 2.0f - t;
        return (u * u * u) / 6.0f;
    }
    return 0.0f;
}

// sin in double rounded once to float is the correctly rounded single-precision sine on
// every C library we build against; sinf itself differs by an ulp between them.
float Sinc(float u) {
    if (u == 0.0f) return 1.0f;
    const float pu = 3.14159265358979323846f * u;
    return static_cast<float>(std::sin(static_cast<double>(pu))) / pu;
}

float Lanczos3Kernel(float x) {
    const float t = std::fabs(x);
    if (t >= 3.0f) return 0.0f;
    return Sinc(t) * Sinc(t / 3.0f);
}

float MitchellKernel(float x) {
    const float t = std::fabs(x);
    if (t < 1.0f) return (7.0f * (t * t * t) - 12.0f * (t * t) + 16.0f / 3.0f) / 6.0f;
    if (t < 2.0f)
        return (-(7.0f / 3.0f) * (t * t * t) + 12.0f * (t * t) - 20.0f * t + 32.0f / 3.0f) / 6.0f;
    return 0.0f;
}

} // namespace

const std::array<ResampleFilter, kResampleFilterCount> kResampleFilters{{
    {"None", nullptr, 0.0f},
    {"Box", BoxKernel, 0.5f},
    {"Triangle", TriangleKernel, 1.0f},
    {"Hermite", HermiteKernel, 1.0f},
    {"Bell", BellKernel, 1.5f},
    {"B-Spline", BSplineKernel, 2.0f},
    {"Lanczos3", Lanczos3Kernel, 3.0f},
    {"Mitchell", MitchellKernel, 2.0f},
}};

} // namespace pictoraft
