#include "pictoraft/mainwindow/art_win.h"

#include "win32/display_dpi.h"
#include "win32/gdi.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pictoraft {

namespace {

void Put(Bitmap& bitmap, int x, int y, int red, int green, int blue) {
    std::uint8_t* pixel = bitmap.row(y) + 3 * x;
    pixel[0] = static_cast<std::uint8_t>(std::clamp(blue, 0, 255));
    pixel[1] = static_cast<std::uint8_t>(std::clamp(green, 0, 255));
    pixel[2] = static_cast<std::uint8_t>(std::clamp(red, 0, 255));
}

} // namespace

Bitmap DrawDefaultPicture() {
    constexpr int kWidth = 232, kHeight = 171;
    // Drawn at the display's scale, each pixel from the design's coordinates, so that
    // the picture is as sharp at 150 % as at 100 %.
    const int width = win32::Scaled(kWidth), height = win32::Scaled(kHeight);
    const double designPerPixel = static_cast<double>(kHeight) / height;
    Bitmap picture(width, height);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const double x = column * designPerPixel, y = row * designPerPixel;
            // Sky: deep blue at the top, pale nearHill the horizon.
            const double t = static_cast<double>(y) / kHeight;
            int red = static_cast<int>(70 + 150 * t);
            int green = static_cast<int>(120 + 110 * t);
            int blue = static_cast<int>(200 + 45 * t);
            // Sun with a soft rim.
            const double sun = std::hypot(x - 168.0, y - 46.0);
            if (sun < 18) {
                red = 255, green = 236, blue = 150;
            } else if (sun < 24) {
                const double f = (24 - sun) / 6;
                red = static_cast<int>(red + (255 - red) * f);
                green = static_cast<int>(green + (236 - green) * f);
                blue = static_cast<int>(blue + (150 - blue) * f);
            }
            // Two rows of hills.
            const double farHill = 112 + 14 * std::sin(x / 23.0) + 6 * std::sin(x / 7.0 + 1);
            const double nearHill = 134 + 12 * std::sin(x / 31.0 + 2) + 4 * std::sin(x / 11.0);
            if (y > nearHill) {
                red = 58 + static_cast<int>(y - kHeight) / 3;
                green = 130 - static_cast<int>(kHeight - y), blue = 60;
            } else if (y > farHill) {
                red = 96, green = 150, blue = 110;
            }
            Put(picture, column, row, red, green, blue);
        }
    }
    return picture;
}

Bitmap DrawLogo(HFONT font) {
    const int kWidth = win32::Scaled(141), kHeight = win32::Scaled(58);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    win32::WindowDc screen(nullptr);
    win32::BitmapHandle dib(
        ::CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    win32::MemoryDc dc(::CreateCompatibleDC(screen.get()));
    Bitmap logo(kWidth, kHeight);
    if (!dib || !dc || !bits) return logo;
    {
        win32::SelectedObject selected(dc.get(), dib.get());
        for (int y = 0; y < kHeight; ++y) {
            RECT line{0, y, kWidth, y + 1};
            const int designY = y * 58 / kHeight;
            win32::Brush brush(::CreateSolidBrush(RGB(236 - designY, 240 - designY / 2, 250)));
            ::FillRect(dc.get(), &line, brush.get());
        }
        LOGFONTW face{};
        ::GetObjectW(font, sizeof face, &face);
        face.lfHeight = -win32::Scaled(26);
        face.lfWeight = FW_BOLD;
        face.lfItalic = TRUE;
        face.lfQuality = ANTIALIASED_QUALITY;
        if (win32::DisplayDpi() != win32::kDesignDpi) {
            // The window's face is a raster font: at 96 dpi its largest drawn size (a
            // 20-pixel cell) is the logo; enlarged it would be pixel-doubled. A scaled
            // display gets that cell, scaled, in an outline face.
            face.lfHeight = win32::Scaled(20);
            lstrcpynW(face.lfFaceName, L"Tahoma", LF_FACESIZE);
        }
        win32::Font big(::CreateFontIndirectW(&face));
        win32::SelectedObject selectedFont(dc.get(), big.get());
        ::SetBkMode(dc.get(), TRANSPARENT);
        RECT area{0, 0, kWidth, kHeight};
        const int offset = win32::Scaled(2);
        RECT shadow{offset, offset, kWidth + offset, kHeight + offset};
        ::SetTextColor(dc.get(), RGB(160, 170, 200));
        ::DrawTextW(dc.get(), L"pictoraft", -1, &shadow, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        ::SetTextColor(dc.get(), RGB(30, 60, 140));
        ::DrawTextW(dc.get(), L"pictoraft", -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        ::GdiFlush();
    }
    const std::size_t dibStride = (static_cast<std::size_t>(kWidth) * 3 + 3) & ~std::size_t{3};
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(logo.row(y),
                    static_cast<const std::uint8_t*>(bits) +
                        dibStride * static_cast<std::size_t>(y),
                    logo.stride());
    return logo;
}

} // namespace pictoraft
