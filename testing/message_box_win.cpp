#include "testing/ui_automation.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace testing_ui {

namespace {
// The static control that holds a standard message box's text.
constexpr int kMessageTextId = 0xFFFF;
} // namespace

MessageBoxWindow WaitForMessageBox(DWORD processId, const std::wstring& caption, Timeout timeout) {
    MessageBoxWindow box;
    WaitFor(
        [&] {
            for (HWND window : TopLevelWindows(processId))
                if (::IsWindowVisible(window) && ClassName(window) == L"#32770" &&
                    ReadText(window) == caption) {
                    box.window = window;
                    return true;
                }
            return false;
        },
        timeout);
    if (box.window) box.text = ReadText(::GetDlgItem(box.window, kMessageTextId));
    return box;
}

void PressButton(const MessageBoxWindow& box, int buttonId) {
    HWND button = ::GetDlgItem(box.window, buttonId);
    if (button)
        Click(button);
    else
        ::PostMessageW(box.window, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED), 0);
}

} // namespace testing_ui

namespace testing_ui {

HICON MessageBoxIcon(const MessageBoxWindow& box) {
    // Windows shows the icon in static control 20, Wine in 0x440 (stc1).
    HWND icon = ::GetDlgItem(box.window, 20);
    if (!icon) icon = ::GetDlgItem(box.window, 0x440);
    return icon ? reinterpret_cast<HICON>(::SendMessageW(icon, STM_GETICON, 0, 0)) : nullptr;
}

} // namespace testing_ui

namespace testing_ui {

namespace {

constexpr int kIconSize = 32;

// 32 x 32 pixels: an icon drawn on a background colour, or a piece of the screen.
std::vector<std::uint32_t> Pixels(HICON icon, COLORREF background, const RECT* screenArea) {
    std::vector<std::uint32_t> pixels(kIconSize * kIconSize, 0);
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, kIconSize, -kIconSize, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dc && bitmap && bits) {
        HGDIOBJ previous = ::SelectObject(dc, bitmap);
        if (screenArea) {
            ::BitBlt(dc, 0, 0, kIconSize, kIconSize, screen, screenArea->left, screenArea->top,
                     SRCCOPY);
        } else {
            HBRUSH brush = ::CreateSolidBrush(background);
            const RECT all{0, 0, kIconSize, kIconSize};
            ::FillRect(dc, &all, brush);
            ::DeleteObject(brush);
            ::DrawIconEx(dc, 0, 0, icon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
        }
        ::GdiFlush();
        std::memcpy(pixels.data(), bits, pixels.size() * sizeof(std::uint32_t));
        ::SelectObject(dc, previous);
    }
    if (bitmap) ::DeleteObject(bitmap);
    if (dc) ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

bool IconOnScreenIs(const MessageBoxWindow& box, const wchar_t* systemIcon) {
    HWND control = ::GetDlgItem(box.window, 20);
    if (!control) control = ::GetDlgItem(box.window, 0x440);
    if (!control || !MessageBoxIcon(box)) return false;
    // Icon handles of another process cannot be drawn here: the icon is read from the
    // screen and compared with each system icon drawn on the box's background.
    ::SetForegroundWindow(box.window);
    ::UpdateWindow(box.window);
    RECT area{};
    ::GetWindowRect(control, &area);
    const std::vector<std::uint32_t> shown = Pixels(nullptr, 0, &area);
    const std::uint32_t corner = shown[0];
    const COLORREF background = RGB((corner >> 16) & 0xFF, (corner >> 8) & 0xFF, corner & 0xFF);
    const auto distance = [&](const wchar_t* candidate) {
        const std::vector<std::uint32_t> other =
            Pixels(::LoadIconW(nullptr, candidate), background, nullptr);
        long total = 0;
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (int shift = 0; shift < 24; shift += 8)
                total += std::abs(static_cast<int>((shown[i] >> shift) & 0xFF) -
                                  static_cast<int>((other[i] >> shift) & 0xFF));
        return total;
    };
    const wchar_t* const kinds[] = {IDI_ERROR, IDI_WARNING, IDI_INFORMATION, IDI_QUESTION};
    const long wanted = distance(systemIcon);
    for (const wchar_t* kind : kinds)
        if (kind != systemIcon && distance(kind) <= wanted) return false;
    return true;
}

} // namespace

bool MessageBoxShowsIcon(const MessageBoxWindow& box, const wchar_t* systemIcon) {
    // The screen lags behind the box's painting on a loaded machine: look a few times.
    for (int look = 0; look < 20; ++look) {
        if (IconOnScreenIs(box, systemIcon)) return true;
        ::Sleep(100);
    }
    return false;
}

} // namespace testing_ui
