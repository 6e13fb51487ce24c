#include "installer/uninst/progress_window_win.h"
#include "installer/uninst/uninstaller_text_numbers.h"

#include "installer/uninst/control_ids.h"
#include "win32/common_controls.h"
#include "win32/control_table.h"
#include "win32/controls.h"
#include "win32/display_dpi.h"
#include "win32/text.h"

#include <shellapi.h>

#include <array>

namespace installer {
namespace {

using win32::ControlKind;
using namespace uninst_control_id;

// A caption without system menu or close box.
constexpr DWORD kWindowStyle = WS_POPUP | WS_CAPTION;
constexpr int kClientWidth = 377;
constexpr int kClientHeight = 118;

const std::array<win32::ControlSpec, 4> kControls{{
    {ControlKind::Label, kProgressText, 45, 10, 325, 33, L"", uninstaller_text::kPleaseWait},
    {ControlKind::Panel, kProgressPicture, 5, 10, 32, 32, L"", 0, SS_ICON | SS_CENTERIMAGE},
    {ControlKind::ProgressBar, kProgressBar, 8, 90, 272, 15},
    {ControlKind::Button, kProgressCancel, 289, 88, 81, 20, L"", uninstaller_text::kCancelButton,
     WS_DISABLED},
}};

HFONT MakeTahoma8() {
    const HDC screen = ::GetDC(nullptr);
    const int pixelsPerInch = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ::ReleaseDC(nullptr, screen);
    return ::CreateFontA(-::MulDiv(8, pixelsPerInch, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                         DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_DONTCARE, "Tahoma");
}

win32::WindowPlacement CentredOnScreen(const std::wstring& caption) {
    const SIZE frame = win32::FrameForDesignClient(kClientWidth, kClientHeight, kWindowStyle, 0);
    win32::WindowPlacement placement;
    placement.caption = caption.c_str();
    placement.style = kWindowStyle;
    placement.width = frame.cx;
    placement.height = frame.cy;
    placement.x = (::GetSystemMetrics(SM_CXSCREEN) - placement.width) / 2;
    placement.y = (::GetSystemMetrics(SM_CYSCREEN) - placement.height) / 2;
    return placement;
}

} // namespace

bool ProgressWindow::Open(const UninstallDataFile& data, const std::string& ownPath) {
    const std::wstring caption =
        win32::WideFromAnsi(UninstallText(data, uninstaller_text::kWindowTitle));
    try {
        if (!win32::CommonControls()) return false;
        const HINSTANCE instance = ::GetModuleHandleW(nullptr);
        Create(instance,
               {L"UninstallProgress", ::LoadIconW(instance, MAKEINTRESOURCEW(1)), nullptr,
                ::GetSysColorBrush(COLOR_BTNFACE)},
               CentredOnScreen(caption));
        font_.reset(MakeTahoma8());
        const HFONT font = font_.get();
        win32::CreateControls(handle(), kControls,
                              {std::span<const HFONT>(&font, font ? 1 : 0),
                               [&](int n) { return win32::WideFromAnsi(UninstallText(data, n)); }});
    } catch (const std::exception&) {
        return false;
    }

    icon_.reset(::ExtractIconA(::GetModuleHandleA(nullptr), ownPath.c_str(), 0));
    // ExtractIcon answers 1 for a file that is not a program at all.
    if (icon_.get() == reinterpret_cast<HICON>(1)) icon_.release();
    const HICON shown = icon_ ? icon_.get() : ::LoadIconA(nullptr, IDI_APPLICATION);
    ::SendDlgItemMessageW(handle(), kProgressPicture, STM_SETICON, reinterpret_cast<WPARAM>(shown),
                          0);
    win32::ProgressBarControl(handle(), kProgressBar).SetRange(0, 100);

    ::ShowWindow(handle(), SW_SHOW);
    ::SetForegroundWindow(handle());
    ::UpdateWindow(handle());
    return true;
}

void ProgressWindow::SetProgress(int percent) {
    const win32::ProgressBarControl bar(handle(), kProgressBar);
    bar.SetPosition(percent);
    ::UpdateWindow(bar.handle());
}

void ProgressWindow::Close() {
    if (handle()) ::DestroyWindow(handle());
}

LRESULT ProgressWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Only the uninstall itself closes the window.
    if (message == WM_CLOSE) return 0;
    return DefaultHandling(message, wParam, lParam);
}

} // namespace installer
