#include "installer/setup/shared_resources_win.h"

#include <array>
#include <utility>

namespace installer {

namespace {

struct SharedResources {
    std::array<HFONT, kFontCount> fonts{};
    std::array<HBITMAP, kBuiltinPictureCount> pictures{};
    HBRUSH whiteBrush = nullptr;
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
    HDC screen = ::GetDC(nullptr);
    const int pixelsPerInch = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ::ReleaseDC(nullptr, screen);
    struct FontRow {
        int points;
        bool bold, proof;
    };
    static constexpr FontRow kFonts[kFontCount] = {
        {12, true, true}, {7, false, true}, {8, true, false}, {8, false, true}, {24, true, false}};
    for (int i = 0; i < kFontCount; ++i)
        resources.fonts[i] =
            MakeFont(kFonts[i].points, kFonts[i].bold, kFonts[i].proof, pixelsPerInch);
    for (int i = 0; i < kBuiltinPictureCount; ++i)
        resources.pictures[i] = DrawBuiltinPicture(static_cast<BuiltinPicture>(i));
    resources.whiteBrush = ::CreateSolidBrush(RGB(255, 255, 255));
}

void ReleaseSharedResources() {
    for (HFONT& font : resources.fonts)
        if (font) ::DeleteObject(std::exchange(font, nullptr));
    for (HBITMAP& picture : resources.pictures)
        if (picture) ::DeleteObject(std::exchange(picture, nullptr));
    if (resources.whiteBrush) ::DeleteObject(std::exchange(resources.whiteBrush, nullptr));
}

HFONT SharedFont(FontNumber number) {
    return resources.fonts[static_cast<int>(number)];
}

const HFONT* SharedFonts() {
    return resources.fonts.data();
}

HBITMAP SharedPicture(BuiltinPicture picture) {
    return resources.pictures[static_cast<int>(picture)];
}

HBRUSH WhiteBrush() {
    return resources.whiteBrush;
}

} // namespace installer
