// The four 32 x 32 pictures of the installer windows, drawn with GDI shapes so that no
// artwork file has to be shipped. They are drawn at the display's scale: the shapes
// are given in 32 x 32 design units and mapped onto the larger bitmap, so they stay sharp.
#include "installer/setup/shared_resources_win.h"

#include "win32/display_dpi.h"
#include "win32/gdi.h"

#include <initializer_list>

namespace installer {

namespace {

constexpr COLORREF kOutline = RGB(96, 72, 16);
constexpr COLORREF kFolderBack = RGB(222, 178, 62);
constexpr COLORREF kFolderFront = RGB(250, 214, 100);
constexpr COLORREF kArrowFill = RGB(40, 170, 60);
constexpr COLORREF kArrowEdge = RGB(10, 90, 25);

void FillPolygon(HDC dc, std::initializer_list<POINT> points, COLORREF fill, COLORREF edge) {
    win32::Brush brush(::CreateSolidBrush(fill));
    win32::Pen pen(::CreatePen(PS_SOLID, 1, edge));
    win32::SelectedObject selectedBrush(dc, brush.get());
    win32::SelectedObject selectedPen(dc, pen.get());
    ::Polygon(dc, points.begin(), static_cast<int>(points.size()));
}

void FillBox(HDC dc, int left, int top, int right, int bottom, COLORREF fill, COLORREF edge) {
    FillPolygon(dc, {{left, top}, {right, top}, {right, bottom}, {left, bottom}}, fill, edge);
}

// A folder seen from the front, its tab at the top left; (x, y) is the top left.
void DrawFolder(HDC dc, int x, int y) {
    FillPolygon(dc,
                {{x + 1, y + 4},
                 {x + 10, y + 4},
                 {x + 13, y + 7},
                 {x + 28, y + 7},
                 {x + 28, y + 24},
                 {x + 1, y + 24}},
                kFolderBack, kOutline);
    FillPolygon(dc, {{x + 1, y + 11}, {x + 29, y + 11}, {x + 27, y + 25}, {x + 1, y + 25}},
                kFolderFront, kOutline);
}

// A green arrow pointing down, centred on cx, from top to the tip at bottom.
void DrawDownArrow(HDC dc, int cx, int top, int bottom) {
    const int head = top + (bottom - top) / 2;
    FillPolygon(dc,
                {{cx - 3, top},
                 {cx + 3, top},
                 {cx + 3, head},
                 {cx + 7, head},
                 {cx, bottom},
                 {cx - 7, head},
                 {cx - 3, head}},
                kArrowFill, kArrowEdge);
}

// A small program window: blue title bar over a white body.
void DrawProgramWindow(HDC dc, int left, int top, int right, int bottom) {
    FillBox(dc, left, top, right, bottom, RGB(255, 255, 255), RGB(30, 50, 110));
    FillBox(dc, left, top, right, top + 4, RGB(50, 90, 190), RGB(30, 50, 110));
    FillBox(dc, left + 2, top + 6, right - 6, top + 8, RGB(190, 200, 220), RGB(190, 200, 220));
    FillBox(dc, left + 2, top + 10, right - 3, top + 12, RGB(190, 200, 220), RGB(190, 200, 220));
}

// An open cardboard box, its flaps folded outwards.
void DrawOpenBox(HDC dc) {
    const COLORREF edge = RGB(90, 55, 20);
    FillPolygon(dc, {{4, 16}, {16, 20}, {28, 16}, {28, 29}, {16, 31}, {4, 29}}, RGB(196, 140, 76),
                edge);
    FillPolygon(dc, {{16, 20}, {28, 16}, {28, 29}, {16, 31}}, RGB(170, 116, 58), edge);
    FillPolygon(dc, {{4, 16}, {1, 11}, {13, 14}, {16, 20}}, RGB(220, 170, 104), edge);
    FillPolygon(dc, {{28, 16}, {31, 11}, {19, 14}, {16, 20}}, RGB(210, 158, 92), edge);
}

} // namespace

int BuiltinPictureSize() {
    return win32::Scaled(kBuiltinPictureSize);
}

HBITMAP DrawBuiltinPicture(BuiltinPicture picture) {
    win32::WindowDc screen(nullptr);
    if (!screen.get()) return nullptr;
    const int size = BuiltinPictureSize();
    win32::BitmapHandle bitmap(::CreateCompatibleBitmap(screen.get(), size, size));
    win32::MemoryDc dc(::CreateCompatibleDC(screen.get()));
    if (!bitmap || !dc) return nullptr;
    {
        win32::SelectedObject selected(dc.get(), bitmap.get());
        ::SetMapMode(dc.get(), MM_ANISOTROPIC);
        ::SetWindowExtEx(dc.get(), kBuiltinPictureSize, kBuiltinPictureSize, nullptr);
        ::SetViewportExtEx(dc.get(), size, size, nullptr);
        const RECT all{0, 0, kBuiltinPictureSize, kBuiltinPictureSize};
        ::FillRect(dc.get(), &all, ::GetSysColorBrush(COLOR_BTNFACE));
        switch (picture) {
        case BuiltinPicture::Folder:
            DrawFolder(dc.get(), 1, 3);
            break;
        case BuiltinPicture::StartMenu:
            DrawFolder(dc.get(), 0, 0);
            DrawProgramWindow(dc.get(), 14, 14, 31, 30);
            break;
        case BuiltinPicture::Shortcut:
            DrawFolder(dc.get(), 0, 5);
            DrawDownArrow(dc.get(), 23, 0, 18);
            break;
        case BuiltinPicture::Language:
            DrawOpenBox(dc.get());
            DrawDownArrow(dc.get(), 16, 0, 16);
            break;
        }
    }
    return bitmap.release();
}

} // namespace installer
