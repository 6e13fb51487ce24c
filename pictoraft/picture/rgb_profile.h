// A small ICC profile (version 2.1, display class, matrix and tone curve) made from a
// colour description given as numbers: primaries, white point and transfer curve, as a
// HEIF file's nclx box states them. A JPEG result carries it so that viewers show the
// colours as the source meant them (a phone's Display P3 photo stays Display P3).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pictoraft {

struct Chromaticities {
    double redX, redY, greenX, greenY, blueX, blueY, whiteX, whiteY;
};

enum class ToneCurve {
    Srgb,    // IEC 61966-2-1: a linear toe, then a 2.4 power
    Linear,  // gamma 1.0
    Gamma22, // a pure 2.2 power
    Gamma28, // a pure 2.8 power
};

// The profile; `description` names it in the profile's own text.
std::vector<std::uint8_t> MakeRgbProfile(const Chromaticities& colours, ToneCurve curve,
                                         const std::string& description);

// The Display P3 primaries with the D65 white point.
inline constexpr Chromaticities kDisplayP3{0.680, 0.320, 0.265,  0.690,
                                           0.150, 0.060, 0.3127, 0.3290};

} // namespace pictoraft
