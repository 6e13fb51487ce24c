// Scrolling a picture shown at full size that is larger than the window: scroll bars,
// arrow, page, Home and End keys, and the mouse wheel (with Shift: across).
#include "pictoraft/viewer/viewer_window_win.h"

#include <algorithm>

namespace pictoraft {

namespace {

constexpr int kLine = 20; // pixels per arrow key, scroll-bar arrow and wheel notch step

} // namespace

POINT TForm2::ScrollOffset() const {
    return fullSize_ ? scroll_ : POINT{0, 0};
}

void TForm2::UpdateScrollBars() {
    const Extent client = ClientExtent();
    const bool across = fullSize_ && picture_.width() > client.width;
    const bool down = fullSize_ && picture_.height() > client.height;
    // A bar that comes or goes changes the client area, and so the other bar's need:
    // the system sends WM_SIZE, which comes back here.
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    const auto set = [&](int bar, bool needed, int picture, int page, LONG& position) {
        position = needed ? std::clamp<LONG>(position, 0, picture - page) : 0;
        info.nMin = 0;
        info.nMax = needed ? picture - 1 : 0;
        info.nPage = needed ? static_cast<UINT>(page) : 0;
        info.nPos = position;
        ::SetScrollInfo(handle(), bar, &info, TRUE);
        ::ShowScrollBar(handle(), bar, needed);
    };
    set(SB_HORZ, across, picture_.width(), client.width, scroll_.x);
    set(SB_VERT, down, picture_.height(), client.height, scroll_.y);
}

void TForm2::ScrollTo(int x, int y) {
    if (!fullSize_) return;
    const Extent client = ClientExtent();
    const POINT next{std::clamp(x, 0, std::max(0, picture_.width() - client.width)),
                     std::clamp(y, 0, std::max(0, picture_.height() - client.height))};
    if (next.x == scroll_.x && next.y == scroll_.y) return;
    scroll_ = next;
    ::SetScrollPos(handle(), SB_HORZ, scroll_.x, TRUE);
    ::SetScrollPos(handle(), SB_VERT, scroll_.y, TRUE);
    ::InvalidateRect(handle(), nullptr, FALSE);
}

void TForm2::OnScroll(int bar, WORD request) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ::GetScrollInfo(handle(), bar, &info);
    int position = info.nPos;
    const int page = static_cast<int>(info.nPage);
    switch (request) {
    case SB_LINEUP:
        position -= kLine;
        break;
    case SB_LINEDOWN:
        position += kLine;
        break;
    case SB_PAGEUP:
        position -= page;
        break;
    case SB_PAGEDOWN:
        position += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        position = info.nTrackPos;
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        position = info.nMax;
        break;
    default:
        return;
    }
    if (bar == SB_HORZ)
        ScrollTo(position, scroll_.y);
    else
        ScrollTo(scroll_.x, position);
}

void TForm2::OnWheel(int delta, bool horizontal) {
    const int step = -delta * 3 * kLine / WHEEL_DELTA;
    if (horizontal)
        ScrollTo(scroll_.x + step, scroll_.y);
    else
        ScrollTo(scroll_.x, scroll_.y + step);
}

bool TForm2::ScrollKey(WPARAM key) {
    if (!fullSize_) return false;
    const Extent client = ClientExtent();
    switch (key) {
    case VK_LEFT:
        ScrollTo(scroll_.x - kLine, scroll_.y);
        return true;
    case VK_RIGHT:
        ScrollTo(scroll_.x + kLine, scroll_.y);
        return true;
    case VK_UP:
        ScrollTo(scroll_.x, scroll_.y - kLine);
        return true;
    case VK_DOWN:
        ScrollTo(scroll_.x, scroll_.y + kLine);
        return true;
    case VK_PRIOR:
        ScrollTo(scroll_.x, scroll_.y - client.height);
        return true;
    case VK_NEXT:
        ScrollTo(scroll_.x, scroll_.y + client.height);
        return true;
    case VK_HOME:
        ScrollTo(0, 0);
        return true;
    case VK_END:
        ScrollTo(picture_.width(), picture_.height());
        return true;
    default:
        return false;
    }
}

} // namespace pictoraft
