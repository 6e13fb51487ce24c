#include "pictoraft/viewer/viewer_window_win.h"

#include "pictoraft/picture/failure_text.h"
#include "pictoraft/picture/jpeg_picture.h"
#include "pictoraft/picture/load_photo.h"
#include "pictoraft/viewer/display_scale.h"
#include "pictoraft/viewer/viewer_ids.h"
#include "win32/control_table.h"
#include "win32/display_dpi.h"
#include "win32/gdi.h"
#include "win32/popup_menu.h"

#include <windowsx.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace pictoraft {

namespace {

namespace id = viewer_ids;

constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kExStyle = WS_EX_TOPMOST;

constexpr win32::CommandBinding<TForm2> kBindings[] = {
    {id::Resize1, BN_CLICKED, &TForm2::Resize1Click},
    {id::Sharpen1, BN_CLICKED, &TForm2::Sharpen1Click},
    {id::Rotateright1, BN_CLICKED, &TForm2::Rotateright1Click},
    {id::Rotateleft1, BN_CLICKED, &TForm2::Rotateleft1Click},
    {id::Replace1, BN_CLICKED, &TForm2::Replace1Click},
    {id::Reload1, BN_CLICKED, &TForm2::Reload1Click},
    {id::Fullsize1, BN_CLICKED, &TForm2::Fullsize1Click},
    {id::Close1, BN_CLICKED, &TForm2::Close1Click},
};

constexpr win32::MenuItemSpec kMenu[] = {
    {id::Resize1, L"Resize to window", L"Ctrl+S"},
    {id::Sharpen1, L"Sharpen", nullptr},
    {id::Rotateright1, L"Rotate right", L"Ctrl+R"},
    {id::Rotateleft1, L"Rotate left", L"Ctrl+L"},
    {0, nullptr, nullptr},
    {id::Replace1, L"Replace original", nullptr},
    {0, nullptr, nullptr},
    {id::Reload1, L"Reload original", nullptr},
    {id::Fullsize1, L"Show full size", nullptr},
    {id::Close1, L"Close", L"Esc"},
};

// The menu's Ctrl shortcuts; Esc is handled with the window's own keys.
struct Shortcut {
    UINT key;
    int command;
};
constexpr Shortcut kShortcuts[] = {
    {'S', id::Resize1},
    {'R', id::Rotateright1},
    {'L', id::Rotateleft1},
};

std::wstring SizeCaption(const wchar_t* what, int width, int height) {
    return std::wstring(what) + std::to_wstring(width) + L" x " + std::to_wstring(height) + L" px";
}

// The window size whose client area is width x height.
SIZE FrameFor(int width, int height) {
    RECT rect{0, 0, width, height};
    ::AdjustWindowRectEx(&rect, kStyle, FALSE, kExStyle);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

} // namespace

TForm2::TForm2(HINSTANCE instance, HWND owner, ViewerHost host) : host_(std::move(host)) {
    // The first client size is the design's, scaled; from then on the viewer works in
    // screen pixels (a picture at full size shows one picture pixel per screen pixel).
    const int clientWidth = win32::Scaled(kClientWidth),
              clientHeight = win32::Scaled(kClientHeight);
    const SIZE frame = FrameFor(clientWidth, clientHeight);
    const std::wstring caption = SizeCaption(L"Window: ", clientWidth, clientHeight);
    win32::WindowClass windowClass;
    windowClass.name = L"TForm2";
    windowClass.icon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
    // No background brush: every paint covers the whole client area from its buffer.
    windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    win32::WindowPlacement placement;
    placement.caption = caption.c_str();
    placement.style = kStyle;
    placement.exStyle = kExStyle;
    placement.width = frame.cx;
    placement.height = frame.cy;
    placement.parent = owner;
    Create(instance, windowClass, placement);
}

TForm2::~TForm2() {
    if (handle()) ::DestroyWindow(handle());
}

void TForm2::Open(const std::wstring& path, bool autoOrient) {
    JpegPicture file;
    Bitmap picture;
    // The error box names the picture and says what is wrong with it in words.
    try {
        PhotoOptions options;
        options.autoOrient = autoOrient;
        file = LoadPhoto(path, options);
        file.CopyToBitmap(picture, autoOrient);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        throw std::runtime_error(FailureText(path, error));
    }
    SetPicture(std::move(picture));
    viewerPath_ = path;
    viewerMetadata_ = file.metadata();
    viewerUpright_ = autoOrient;
    ::ShowWindow(handle(), SW_SHOW);
    ::SetForegroundWindow(handle());
}

void TForm2::SetPicture(Bitmap picture) {
    picture.ToBgr24();
    picture_ = std::move(picture);
    shownSize_.reset();
    // A new picture is fitted again, and a crop size no longer describes it.
    fullSize_ = false;
    scroll_ = {};
    UpdateScrollBars();
    const Extent client = ClientExtent();
    ::SetWindowTextW(handle(), SizeCaption(L"Window: ", client.width, client.height).c_str());
    ::InvalidateRect(handle(), nullptr, FALSE);
}

Extent TForm2::ClientExtent() const {
    RECT client{};
    ::GetClientRect(handle(), &client);
    return {client.right - client.left, client.bottom - client.top};
}

Extent TForm2::Displayed() const {
    if (fullSize_) return {picture_.width(), picture_.height()};
    return DisplayedSize({picture_.width(), picture_.height()}, ClientExtent());
}

void TForm2::Paint() {
    PAINTSTRUCT paint{};
    const HDC dc = ::BeginPaint(handle(), &paint);
    const Extent client = ClientExtent();
    // Drawn off screen and copied in one go, so nothing flickers while the window is
    // resized or the picture changes.
    win32::MemoryDc buffer(::CreateCompatibleDC(dc));
    win32::BitmapHandle surface(::CreateCompatibleBitmap(dc, client.width, client.height));
    if (buffer && surface) {
        win32::SelectedObject selected(buffer.get(), surface.get());
        const RECT all{0, 0, client.width, client.height};
        ::FillRect(buffer.get(), &all, ::GetSysColorBrush(COLOR_BTNFACE));
        const Extent displayed = Displayed();
        UpdateShown(displayed);
        const POINT offset = ScrollOffset();
        shown_.DrawStretched(buffer.get(), RECT{-offset.x, -offset.y, displayed.width - offset.x,
                                                displayed.height - offset.y});
        ::BitBlt(dc, 0, 0, client.width, client.height, buffer.get(), 0, 0, SRCCOPY);
    }
    // A repaint during a drag covers the band; drawn again, it can still be erased.
    if (dragging_) DrawRubberBand(dc);
    ::EndPaint(handle(), &paint);
}

void TForm2::UpdateShown(Extent displayed) {
    if (shownSize_ == displayed) return;
    shown_.Clear();
    shownSize_ = displayed;
    if (displayed.width < 1 || displayed.height < 1) return;
    // Reduced by averaging here: the system's smoothing stretch is not smooth
    // everywhere (Wine draws it like a plain stretch).
    const Bitmap reduced = displayed == Extent{picture_.width(), picture_.height()}
                               ? Bitmap{}
                               : AreaAverage(picture_, displayed.width, displayed.height);
    const Bitmap& pixels = reduced.empty() ? picture_ : reduced;
    shown_.SetPixels(pixels.width(), pixels.height(), pixels.data(), pixels.stride());
}

void TForm2::FormResize() {
    UpdateScrollBars();
    const Extent client = ClientExtent();
    ::SetWindowTextW(handle(), SizeCaption(L"Window: ", client.width, client.height).c_str());
    ::InvalidateRect(handle(), nullptr, FALSE);
}

void TForm2::FormClose() {
    if (dragging_) EndDrag();
    viewerPath_.clear();
    ::ShowWindow(handle(), SW_HIDE);
}

void TForm2::FormKeyDown(WPARAM key) {
    if (::GetKeyState(VK_CONTROL) < 0) {
        for (const Shortcut& shortcut : kShortcuts)
            if (shortcut.key == key) {
                ::SendMessageW(handle(), WM_COMMAND, MAKEWPARAM(shortcut.command, 0), 0);
                return;
            }
    }
    if (key == VK_RETURN) Fullsize1Click();
    if (key == VK_ESCAPE) Close1Click();
    ScrollKey(key);
}

void TForm2::ShowContextMenu(POINT screenPoint) {
    win32::ShowPopupMenu(handle(), kMenu, screenPoint, nullptr);
}

void TForm2::Fullsize1Click() {
    // The client area takes the picture's size where the work area has room; a larger
    // picture scrolls inside a window that stays on the screen.
    RECT work{};
    HMONITOR monitor = ::MonitorFromWindow(handle(), MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (monitor && ::GetMonitorInfoW(monitor, &info))
        work = info.rcWork;
    else
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int workWidth = work.right - work.left, workHeight = work.bottom - work.top;
    SIZE frame = FrameFor(picture_.width(), picture_.height());
    // A side that scrolls takes the other side's scroll bar.
    const bool scrollsAcross = frame.cx > workWidth, scrollsDown = frame.cy > workHeight;
    if (scrollsDown) frame.cx += ::GetSystemMetrics(SM_CXVSCROLL);
    if (scrollsAcross) frame.cy += ::GetSystemMetrics(SM_CYHSCROLL);
    frame.cx = std::min<LONG>(frame.cx, workWidth);
    frame.cy = std::min<LONG>(frame.cy, workHeight);
    RECT place{};
    ::GetWindowRect(handle(), &place);
    const int x = std::clamp<int>(place.left, work.left, work.right - frame.cx);
    const int y = std::clamp<int>(place.top, work.top, work.bottom - frame.cy);
    fullSize_ = true;
    scroll_ = {};
    shownSize_.reset();
    ::SetWindowPos(handle(), nullptr, x, y, frame.cx, frame.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateScrollBars();
    ::InvalidateRect(handle(), nullptr, FALSE);
}

void TForm2::Image1DblClick() {
    Fullsize1Click();
}

void TForm2::Close1Click() {
    ::SendMessageW(handle(), WM_CLOSE, 0, 0);
}

LRESULT TForm2::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return 1; // the paint covers everything
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED) FormResize();
        return 0;
    case WM_GETMINMAXINFO: {
        // "Show full size" makes the client area the picture's size, however small or
        // large: below the system's smallest window, or beyond the screen.
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        const SIZE smallest = FrameFor(1, 1);
        limits->ptMinTrackSize = POINT{smallest.cx, smallest.cy};
        limits->ptMaxTrackSize = POINT{32767, 32767};
        return 0;
    }
    case WM_COMMAND:
        if (win32::DispatchCommand<TForm2>(*this, kBindings, wParam, lParam)) return 0;
        break;
    case WM_CONTEXTMENU:
        ShowContextMenu(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_KEYDOWN:
        FormKeyDown(wParam);
        return 0;
    case WM_LBUTTONDOWN:
        Image1MouseDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)},
                        (wParam & MK_CONTROL) != 0);
        return 0;
    case WM_MOUSEMOVE:
        Image1MouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        break;
    case WM_LBUTTONUP:
        Image1MouseUp((wParam & MK_CONTROL) != 0);
        return 0;
    case WM_LBUTTONDBLCLK:
        Image1DblClick();
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        OnScroll(message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        OnWheel(GET_WHEEL_DELTA_WPARAM(wParam), (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) != 0);
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the mouse (a message box, a task switch): the drag ends
        // without a crop.
        if (dragging_ && reinterpret_cast<HWND>(lParam) != handle()) EndDrag();
        return 0;
    case WM_CLOSE:
        FormClose();
        return 0;
    }
    return DefaultHandling(message, wParam, lParam);
}

} // namespace pictoraft
