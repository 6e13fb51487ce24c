// Pictures from files brought to the display's size: every new pixel is a weighted
// mean of the source pixels under it (a triangle as wide as the scale needs), so a
// picture that grows is smooth, never pixel-doubled, and one that shrinks keeps its
// fine lines as grey instead of dropping them. The system's own smoothing stretch is
// not relied on: some systems draw it as a plain stretch.
#pragma once

#include <cstdint>
#include <vector>

namespace installer {

// pixels: width x height 32-bit values 0x00RRGGBB, rows top to bottom. The result has
// newWidth x newHeight pixels in the same form; empty when a size is not positive or
// the pixels are fewer than the sizes say.
std::vector<std::uint32_t> SmoothScale(const std::vector<std::uint32_t>& pixels, int width,
                                       int height, int newWidth, int newHeight);

} // namespace installer
