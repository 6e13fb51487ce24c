// Plain gradient pictures, so that a project's wizard and header pictures can be
// made at build time instead of being kept as binary files.
#pragma once

#include <cstdint>
#include <string>

namespace mksetup {

// A 24-bit bottom-up bitmap file, top colour to bottom colour (0xRRGGBB each).
std::string GradientBitmap(int width, int height, std::uint32_t topColour,
                           std::uint32_t bottomColour);

} // namespace mksetup
