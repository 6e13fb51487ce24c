// The look of the installer: the page-header pictures of the wizard and the optional
// full-screen background window behind it.
#pragma once

#include "installer/setup/installer_data_bitmap.h"
#include "win32/gdi.h"

#include <windows.h>

#include <array>
#include <optional>

namespace installer {

// A screen-compatible bitmap from a checked bitmap file; null when it cannot be made.
HBITMAP BitmapFromPicture(const std::optional<BitmapPicture>& picture);
// The same at the display's scale (the file's pixels are design pixels), smoothed.
HBITMAP ScaledPicture(const std::optional<BitmapPicture>& picture);

// The headers of pages 1 to 7 (index 0 is page 1): copies of the header picture, at
// the display's scale, with
// the page's title and subtitle drawn in HeaderTextColor; all null without a usable
// header picture.
std::array<win32::BitmapHandle, 7> MakeHeaderPictures();

enum class GradientDirection { LeftToRight, TopToBottom };
HBITMAP MakeGradient(int width, int height, COLORREF first, COLORREF second,
                     GradientDirection direction);

// The background window, or null when it cannot be opened. Ends the program with
// installer text 25 when the script asks for a background picture that is missing.
HWND ShowBackground();

} // namespace installer
