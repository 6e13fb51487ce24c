// What every installer window shares, made once at start and kept until the end:
// the five fonts, the four built-in pictures and the white brush.
#pragma once

#include <windows.h>

namespace installer {

enum class FontNumber : int {
    PageTitle = 0,        // Tahoma 12 bold: welcome and finish titles
    WelcomeCopyright = 1, // Tahoma 7
    HeaderTitle = 2,      // Tahoma 8 bold
    Normal = 3,           // Tahoma 8: every wizard control
    BackgroundText = 4,   // Tahoma 24 bold
};
inline constexpr int kFontCount = 5;

enum class BuiltinPicture : int { Folder = 0, StartMenu = 1, Shortcut = 2, Language = 3 };
inline constexpr int kBuiltinPictureCount = 4;
inline constexpr int kBuiltinPictureSize = 32; // design pixels
// The built-in pictures' side in display pixels.
int BuiltinPictureSize();

// Creates the fonts, pictures and brush; failures leave that resource empty.
void CreateSharedResources();
void ReleaseSharedResources();

HFONT SharedFont(FontNumber number);
// The fonts in number order, for control tables.
const HFONT* SharedFonts();
HBITMAP SharedPicture(BuiltinPicture picture);
HBRUSH WhiteBrush();

// Draws a built-in picture (artwork of our own, drawn in code) on a button-face
// background into a new bitmap, 32 x 32 design pixels at the display's scale.
HBITMAP DrawBuiltinPicture(BuiltinPicture picture);

} // namespace installer
