// Shortening a path for a line of fixed width: the start of its folder part, "\..\"
// and the start of its file name, so both ends stay recognisable.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace installer {

// Width of a text in pixels in the font it will be shown in.
using TextWidth = std::function<int(std::string_view)>;

// The text itself when it fits `width`, otherwise the shortened form, about `width` wide.
std::string FitPathText(std::string_view text, int width, const TextWidth& measure);

} // namespace installer
