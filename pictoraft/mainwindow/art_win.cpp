#include "pictoraft/mainwindow/art_win.h"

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
    Bitmap picture(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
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
                red = 58 + (y - kHeight) / 3, green = 130 - (kHeight - y), blue = 60;
            } else if (y > farHill) {
                red = 96, green = 150, blue = 110;
            }
            Put(picture, x, y, red, green, blue);
        }
    }
    return picture;
}

Bitmap DrawLogo(HFONT font) {
    constexpr int kWidth = 141, kHeight = 58;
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
            win32::Brush brush(::CreateSolidBrush(RGB(236 - y, 240 - y / 2, 250)));
            ::FillRect(dc.get(), &line, brush.get());
        }
        LOGFONTW face{};
        ::GetObjectW(font, sizeof face, &face);
        face.lfHeight = -26;
        face.lfWeight = FW_BOLD;
        face.lfItalic = TRUE;
        face.lfQuality = ANTIALIASED_QUALITY;
        win32::Font big(::CreateFontIndirectW(&face));
        win32::SelectedObject selectedFont(dc.get(), big.get());
        ::SetBkMode(dc.get(), TRANSPARENT);
        RECT area{0, 0, kWidth, kHeight};
        RECT shadow{2, 2, kWidth + 2, kHeight + 2};
        ::SetTextColor(dc.get(), RGB(160, 170, 200));
        ::DrawTextW(dc.get(), L"pictoraft", -1, &shadow, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        ::SetTextColor(dc.get(), RGB(30, 60, 140));
        ::DrawTextW(dc.get(), L"pictoraft", -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        ::GdiFlush();
    }
    const std::size_t dibStride = (kWidth * 3 + 3) & ~3;
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(logo.row(y), static_cast<const std::uint8_t*>(bits) + dibStride * y,
                    logo.stride());
    return logo;
}

} // namespace pictoraft
