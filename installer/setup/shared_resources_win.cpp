#include "installer/setup/shared_resources_win.h"

#include "win32/gdi.h"

#include <array>

namespace installer {

namespace {

struct SharedResources {
    std::array<win32::Font, kFontCount> fonts;
    std::array<HFONT, kFontCount> fontHandles{}; // the same fonts, for control tables
    std::array<win32::BitmapHandle, kBuiltinPictureCount> pictures;
    win32::Brush whiteBrush;
};

SharedResources resources;

HFONT MakeFont(int points, bool bold, bool proof, int pixelsPerInch) {
    return ::CreateFontA(-::MulDiv(points, pixelsPerInch, 72), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL,
                         FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, proof ? PROOF_QUALITY : DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_DONTCARE, "Tahoma");
}

} // namespace

void CreateSharedResources() {
    const int pixelsPerInch = [] {
        const win32::WindowDc screen(nullptr);
        return screen.get() ? ::GetDeviceCaps(screen.get(), LOGPIXELSY) : 96;
    }();
    struct FontRow {
        int points;
        bool bold, proof;
    };
    static constexpr FontRow kFonts[kFontCount] = {
        {12, true, true}, {7, false, true}, {8, true, false}, {8, false, true}, {24, true, false}};
    for (int i = 0; i < kFontCount; ++i) {
        resources.fonts[i].reset(
            MakeFont(kFonts[i].points, kFonts[i].bold, kFonts[i].proof, pixelsPerInch));
        resources.fontHandles[i] = resources.fonts[i].get();
    }
    for (int i = 0; i < kBuiltinPictureCount; ++i)
        resources.pictures[i].reset(DrawBuiltinPicture(static_cast<BuiltinPicture>(i)));
    resources.whiteBrush.reset(::CreateSolidBrush(RGB(255, 255, 255)));
}

void ReleaseSharedResources() {
    resources = SharedResources{};
}

HFONT SharedFont(FontNumber number) {
    return resources.fontHandles[static_cast<int>(number)];
}

const HFONT* SharedFonts() {
    return resources.fontHandles.data();
}

HBITMAP SharedPicture(BuiltinPicture picture) {
    return resources.pictures[static_cast<int>(picture)].get();
}

HBRUSH WhiteBrush() {
    return resources.whiteBrush.get();
}

} // namespace installer
