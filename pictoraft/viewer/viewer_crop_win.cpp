// The crop gesture: a Ctrl-drag over the picture draws a dotted rubber band and, when
// the button is released with Ctrl still down, cuts the picture to it.
#include "pictoraft/viewer/viewer_window_win.h"

#include "win32/gdi.h"

#include <string>

namespace pictoraft {

namespace {

Corners Between(POINT a, POINT b) {
    return {a.x, a.y, b.x, b.y};
}

} // namespace

Corners TForm2::DraggedOnPicture() const {
    const POINT offset = ScrollOffset();
    const Corners dragged = Between(start_, current_);
    return {dragged.left + offset.x, dragged.top + offset.y, dragged.right + offset.x,
            dragged.bottom + offset.y};
}

void TForm2::DrawRubberBand(HDC dc) const {
    // Inverting, and leaving the gaps between the dots alone, makes a second drawing
    // restore every pixel.
    win32::Pen dots(::CreatePen(PS_DOT, 1, RGB(0, 0, 0)));
    win32::SelectedObject pen(dc, dots.get());
    win32::SelectedObject brush(dc, ::GetStockObject(NULL_BRUSH));
    const int previousMode = ::SetROP2(dc, R2_NOT);
    const int previousBackground = ::SetBkMode(dc, TRANSPARENT);
    ::Rectangle(dc, start_.x, start_.y, current_.x, current_.y);
    ::SetBkMode(dc, previousBackground);
    ::SetROP2(dc, previousMode);
}

void TForm2::DrawRubberBand() const {
    win32::WindowDc dc(handle());
    DrawRubberBand(dc.get());
}

void TForm2::Image1MouseDown(POINT point, bool control) {
    start_ = current_ = point;
    if (!control) return;
    dragging_ = true;
    // Moves beyond the window still reach it, so the band follows the pointer there.
    ::SetCapture(handle());
}

void TForm2::Image1MouseMove(POINT point) {
    if (!dragging_) return;
    DrawRubberBand();
    current_ = point;
    DrawRubberBand();
    crop_ = DraggedOnPicture();
    const Extent size = CropCaptionSize(crop_, {picture_.width(), picture_.height()}, Displayed());
    ::SetWindowTextW(handle(), (L"Crop size: " + std::to_wstring(size.width) + L" x " +
                                std::to_wstring(size.height) + L" px")
                                   .c_str());
}

void TForm2::EndDrag() {
    dragging_ = false;
    DrawRubberBand();
    crop_ = DraggedOnPicture();
    if (::GetCapture() == handle()) ::ReleaseCapture();
}

void TForm2::Image1MouseUp(bool control) {
    if (!dragging_) return;
    EndDrag();
    if (!control) return;
    // A rectangle with no area, or wholly off the picture, crops nothing.
    const auto region = CropRegion(crop_, {picture_.width(), picture_.height()}, Displayed());
    if (!region) return;
    SetPicture(CropBitmap(picture_, *region));
}

} // namespace pictoraft
