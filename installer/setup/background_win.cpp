#include "installer/setup/background_win.h"

#include "installer/common/text_rules.h"
#include "installer/setup/control_ids.h"
#include "installer/setup/installer_data.h"
#include "installer/setup/program_end_win.h"
#include "installer/setup/script.h"
#include "installer/setup/setup_options.h"
#include "installer/setup/shared_resources_win.h"
#include "installer/setup/smooth_scale.h"
#include "installer/setup/text_numbers.h"
#include "installer/setup/texts.h"
#include "win32/control_table.h"
#include "win32/display_dpi.h"
#include "win32/gdi.h"
#include "win32/text.h"
#include "win32/window.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace installer {

namespace {

// Draws a text with a transparent background into a bitmap.
void DrawTextOn(HDC dc, const std::string& text, int x, int y, HFONT font, COLORREF colour) {
    win32::SelectedObject selected(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, colour);
    ::TextOutA(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

BITMAPINFO TopDownPixels(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// A copy of `source` (width x height) at newWidth x newHeight, smoothed in code
// (smooth_scale.h says why); an equal size is copied as it is.
HBITMAP SmoothCopy(HDC screen, HBITMAP source, int width, int height, int newWidth, int newHeight) {
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
    BITMAPINFO from = TopDownPixels(width, height);
    if (::GetDIBits(screen, source, 0, UINT(height), pixels.data(), &from, DIB_RGB_COLORS) !=
        height)
        return nullptr;
    if (newWidth != width || newHeight != height)
        pixels = SmoothScale(pixels, width, height, newWidth, newHeight);
    if (pixels.empty()) return nullptr;
    win32::BitmapHandle copy(::CreateCompatibleBitmap(screen, newWidth, newHeight));
    const BITMAPINFO to = TopDownPixels(newWidth, newHeight);
    if (!copy || ::SetDIBits(screen, copy.get(), 0, UINT(newHeight), pixels.data(), &to,
                             DIB_RGB_COLORS) != newHeight)
        return nullptr;
    return copy.release();
}

// A copy of `source` (width x height, design pixels) at the display's scale.
HBITMAP ScaledCopy(HDC screen, HBITMAP source, int width, int height) {
    return SmoothCopy(screen, source, width, height, win32::Scaled(width), win32::Scaled(height));
}

class BackgroundWindow : public win32::Window {
public:
    // The window keeps the picture it shows: a static control does not own its image.
    bool Open(int width, int height, win32::BitmapHandle picture) {
        picture_ = std::move(picture);
        const std::wstring title = win32::WideFromAnsi(ScriptSettingsRecord().installerWindowTitle);
        win32::WindowPlacement placement;
        placement.caption = title.c_str();
        placement.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        placement.x = 0;
        placement.y = 0;
        placement.width = width;
        placement.height = height;
        try {
            Create(::GetModuleHandleW(nullptr),
                   {L"SetupBackground", nullptr, nullptr, ::GetSysColorBrush(COLOR_BTNFACE)},
                   placement);
            const win32::ControlSpec picturePanel{
                win32::ControlKind::Picture, control_id::kBackgroundPicture, 0, 0, width, height};
            win32::CreateControls(handle(), std::span(&picturePanel, 1));
            // The picture covers the screen: its size is in display pixels already.
            ::SetWindowPos(::GetDlgItem(handle(), control_id::kBackgroundPicture), nullptr, 0, 0,
                           width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        } catch (const std::exception&) {
            return false;
        }
        ::EnableMenuItem(::GetSystemMenu(handle(), FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        ::SetWindowLongW(handle(), GWL_STYLE,
                         ::GetWindowLongW(handle(), GWL_STYLE) & ~WS_MAXIMIZEBOX);
        ::SetWindowPos(handle(), nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        if (picture_)
            ::SendDlgItemMessageW(handle(), control_id::kBackgroundPicture, STM_SETIMAGE,
                                  IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture_.get()));
        ::ShowWindow(handle(), SW_SHOWMAXIMIZED);
        ::UpdateWindow(handle());
        return true;
    }

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The Close item is disabled; Alt+F4 must not close it either.
        if (message == WM_CLOSE) return 0;
        if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) return 0;
        return DefaultHandling(message, wParam, lParam);
    }

    win32::BitmapHandle picture_;
};

HBITMAP StretchedPicture(HDC screen, const BitmapPicture& picture, int width, int height) {
    const win32::BitmapHandle source(BitmapFromPicture(picture));
    if (!source) return nullptr;
    return SmoothCopy(screen, source.get(), picture.width, picture.height, width, height);
}

} // namespace

HBITMAP ScaledPicture(const std::optional<BitmapPicture>& picture) {
    win32::BitmapHandle source(BitmapFromPicture(picture));
    if (!source) return nullptr;
    win32::WindowDc screen(nullptr);
    return ScaledCopy(screen.get(), source.get(), picture->width, picture->height);
}

HBITMAP BitmapFromPicture(const std::optional<BitmapPicture>& picture) {
    if (!picture) return nullptr;
    const std::string& bytes = picture->fileBytes;
    if (bytes.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) return nullptr;
    BITMAPFILEHEADER file;
    std::memcpy(&file, bytes.data(), sizeof file);
    if (file.bfOffBits >= bytes.size()) return nullptr;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes.data() + sizeof file);
    win32::WindowDc screen(nullptr);
    return ::CreateDIBitmap(screen.get(), &info->bmiHeader, CBM_INIT, bytes.data() + file.bfOffBits,
                            info, DIB_RGB_COLORS);
}

std::array<win32::BitmapHandle, 7> MakeHeaderPictures() {
    std::array<win32::BitmapHandle, 7> headers;
    const auto& header = LoadedInstallerData().headerPicture;
    win32::BitmapHandle source(BitmapFromPicture(header));
    if (!source) return headers;
    win32::WindowDc screen(nullptr);
    const COLORREF colour = static_cast<COLORREF>(ScriptSettingsRecord().headerTextColor);
    for (int page = 0; page < 7; ++page) {
        win32::BitmapHandle copy(
            ScaledCopy(screen.get(), source.get(), header->width, header->height));
        if (!copy) continue;
        win32::MemoryDc dc(::CreateCompatibleDC(screen.get()));
        if (dc) {
            win32::SelectedObject selected(dc.get(), copy.get());
            const int titleNumber = text::kLicenseTitle + 2 * page; // title, then subtitle
            DrawTextOn(dc.get(), InstallerText(titleNumber), win32::Scaled(10), win32::Scaled(13),
                       SharedFont(FontNumber::HeaderTitle), colour);
            DrawTextOn(dc.get(), InstallerText(titleNumber + 1), win32::Scaled(10),
                       win32::Scaled(34), SharedFont(FontNumber::Normal), colour);
        }
        headers[page] = std::move(copy);
    }
    return headers;
}

HBITMAP MakeGradient(int width, int height, COLORREF first, COLORREF second,
                     GradientDirection direction) {
    win32::WindowDc screen(nullptr);
    win32::BitmapHandle bitmap(::CreateCompatibleBitmap(screen.get(), width, height));
    win32::MemoryDc dc(::CreateCompatibleDC(screen.get()));
    if (!bitmap || !dc) return nullptr;
    win32::SelectedObject selected(dc.get(), bitmap.get());
    const bool leftToRight = direction == GradientDirection::LeftToRight;
    const int lines = leftToRight ? width : height;
    const float firsts[3] = {static_cast<float>(GetRValue(first)),
                             static_cast<float>(GetGValue(first)),
                             static_cast<float>(GetBValue(first))};
    const float seconds[3] = {static_cast<float>(GetRValue(second)),
                              static_cast<float>(GetGValue(second)),
                              static_cast<float>(GetBValue(second))};
    float steps[3];
    for (int c = 0; c < 3; ++c)
        steps[c] = (firsts[c] - seconds[c]) / static_cast<float>(lines);
    for (int i = 0; i < lines; ++i) {
        int value[3];
        for (int c = 0; c < 3; ++c)
            value[c] = static_cast<int>(std::lround(firsts[c] - static_cast<float>(i) * steps[c]));
        win32::Pen pen(::CreatePen(PS_SOLID, 1, RGB(value[0], value[1], value[2])));
        win32::SelectedObject selectedPen(dc.get(), pen.get());
        if (leftToRight) {
            ::MoveToEx(dc.get(), i, 0, nullptr);
            ::LineTo(dc.get(), i, height);
        } else {
            ::MoveToEx(dc.get(), 0, i, nullptr);
            ::LineTo(dc.get(), width, i);
        }
    }
    return bitmap.release();
}

HWND ShowBackground() {
    const ScriptSettings& settings = ScriptSettingsRecord();
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    int width = ::GetSystemMetrics(SM_CXSCREEN);
    int height = ::GetSystemMetrics(SM_CYSCREEN);
    if (::EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode)) {
        width = static_cast<int>(mode.dmPelsWidth);
        height = static_cast<int>(mode.dmPelsHeight);
    }

    win32::WindowDc screen(nullptr);
    win32::BitmapHandle picture;
    if (settings.bkUseGradient && !settings.bkUsePicture) {
        const COLORREF first =
            RGB(settings.bkFirstColorR, settings.bkFirstColorG, settings.bkFirstColorB);
        const COLORREF second =
            RGB(settings.bkSecondColorR, settings.bkSecondColorG, settings.bkSecondColorB);
        const bool topToBottom = !settings.bkVertical && settings.bkHorizontal;
        picture.reset(MakeGradient(width, height, first, second,
                                   topToBottom ? GradientDirection::TopToBottom
                                               : GradientDirection::LeftToRight));
    } else if (!settings.bkUseGradient && settings.bkUsePicture) {
        const auto& background = LoadedInstallerData().backgroundPicture;
        if (background) picture.reset(StretchedPicture(screen.get(), *background, width, height));
        if (!picture) {
            EndWithError(nullptr, InstallerText(text::kError),
                         InstallerText(text::kBackgroundPictureCorrupted), MB_ICONERROR,
                         exit_code::kFatal);
        }
    }

    if (picture) {
        win32::MemoryDc dc(::CreateCompatibleDC(screen.get()));
        if (dc) {
            win32::SelectedObject selected(dc.get(), picture.get());
            const COLORREF colour =
                RGB(settings.bkTextColorR, settings.bkTextColorG, settings.bkTextColorB);
            if (!TrimSpaces(settings.bkText).empty())
                DrawTextOn(dc.get(), settings.bkText, win32::Scaled(10), win32::Scaled(10),
                           SharedFont(FontNumber::BackgroundText), colour);
            if (settings.bkShowCopyright)
                DrawTextOn(dc.get(), settings.copyrightString, win32::Scaled(10),
                           height - win32::Scaled(50), SharedFont(FontNumber::Normal), colour);
        }
    }

    // Lives until the program ends, which destroys it.
    static auto window = std::make_unique<BackgroundWindow>();
    if (!window->Open(width, height, std::move(picture))) return nullptr;
    SetEndWindow(EndWindow::Background, window->handle());
    return window->handle();
}

} // namespace installer
