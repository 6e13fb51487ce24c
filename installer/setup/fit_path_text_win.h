// FitPathText measured in a window's font (Windows builds only).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace installer {

// Measures with the font the window reports, the default GUI font when it reports
// none (or when no window is given).
std::string FitPathText(HWND window, std::string_view text, int width);

} // namespace installer
