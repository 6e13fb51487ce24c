#include "pictoraft/picture/title_stamp.h"

#include "pictoraft/picture/jpeg_picture.h"
#include "pictoraft/picture/title_text.h"
#include "win32/gdi.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace pictoraft {

namespace {

constexpr int kTitleLeft = 10;
constexpr int kTitleBottomMargin = 5;

COLORREF ColorOf(const TitleFont& font) {
    if (font.color < 0) return ::GetSysColor(font.color & 0xFF);
    return static_cast<COLORREF>(font.color) & 0xFFFFFF;
}

// Point size to character height the way the window toolkit does it: negative, so the
// size is that of the glyphs rather than the cell. The title belongs to the picture, so
// its points are counted at 96 pixels per inch: the same picture comes out whatever
// the display's scaling.
win32::Font CreateFont(HDC, const TitleFont& font) {
    constexpr int kPictureDpi = 96;
    LOGFONTW description{};
    description.lfHeight = -::MulDiv(font.size, kPictureDpi, 72);
    description.lfWeight = (font.style & TitleFont::kBold) ? FW_BOLD : FW_NORMAL;
    description.lfItalic = (font.style & TitleFont::kItalic) ? TRUE : FALSE;
    description.lfUnderline = (font.style & TitleFont::kUnderline) ? TRUE : FALSE;
    description.lfStrikeOut = (font.style & TitleFont::kStrikeOut) ? TRUE : FALSE;
    description.lfCharSet = static_cast<BYTE>(font.charSet);
    description.lfOutPrecision = OUT_DEFAULT_PRECIS;
    description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    description.lfQuality = DEFAULT_QUALITY;
    description.lfPitchAndFamily = DEFAULT_PITCH;
    const auto length = std::min<std::size_t>(font.name.size(), LF_FACESIZE - 1);
    std::copy_n(font.name.data(), length, description.lfFaceName);
    win32::Font handle(::CreateFontIndirectW(&description));
    if (!handle) throw std::runtime_error("Cannot create the title font");
    return handle;
}

SIZE ExtentOf(HDC dc, const std::wstring& title) {
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, title.c_str(), static_cast<int>(title.size()), &extent);
    return extent;
}

// A DIB header with a gray ramp palette, so 8-bit pixels keep meaning gray levels.
struct DibDescription {
    BITMAPINFOHEADER header;
    RGBQUAD palette[256];
};

} // namespace

TextCell MeasureTitle(const std::wstring& title, const TitleFont& font) {
    win32::WindowDc screen(nullptr);
    win32::MemoryDc dc(::CreateCompatibleDC(screen.get()));
    const auto handle = CreateFont(screen.get(), font);
    win32::SelectedObject selected(dc.get(), handle.get());
    const SIZE extent = ExtentOf(dc.get(), title);
    return {extent.cx, extent.cy};
}

void DrawTitle(Bitmap& bitmap, const std::wstring& title, const TitleFont& font) {
    if (bitmap.empty()) return;
    const int bitsPerPixel = bitmap.BytesPerPixel() * 8;
    DibDescription description{};
    description.header.biSize = sizeof(BITMAPINFOHEADER);
    description.header.biWidth = bitmap.width();
    description.header.biHeight = -bitmap.height(); // top-down, like our rows
    description.header.biPlanes = 1;
    description.header.biBitCount = static_cast<WORD>(bitsPerPixel);
    description.header.biCompression = BI_RGB;
    if (bitmap.format() == PixelFormat::Gray8) {
        description.header.biClrUsed = 256;
        for (int level = 0; level < 256; ++level) {
            const auto value = static_cast<BYTE>(level);
            description.palette[level] = RGBQUAD{value, value, value, 0};
        }
    }

    win32::WindowDc screen(nullptr);
    win32::MemoryDc dc(::CreateCompatibleDC(screen.get()));
    void* bits = nullptr;
    win32::BitmapHandle dib(::CreateDIBSection(dc.get(),
                                               reinterpret_cast<const BITMAPINFO*>(&description),
                                               DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dc || !dib || !bits)
        throw std::runtime_error("Cannot create a drawing surface for the title");

    const std::size_t dibStride =
        (static_cast<std::size_t>(bitmap.width()) * bitsPerPixel + 31) / 32 * 4;
    auto* dibRows = static_cast<std::uint8_t*>(bits);
    for (int y = 0; y < bitmap.height(); ++y)
        std::memcpy(dibRows + dibStride * static_cast<std::size_t>(y), bitmap.row(y),
                    bitmap.stride());

    {
        win32::SelectedObject SelectedBitmap(dc.get(), dib.get());
        const auto handle = CreateFont(screen.get(), font);
        win32::SelectedObject SelectedFont(dc.get(), handle.get());
        const SIZE extent = ExtentOf(dc.get(), title);
        ::SetBkMode(dc.get(), TRANSPARENT);
        ::SetTextColor(dc.get(), ColorOf(font));
        ::TextOutW(dc.get(), kTitleLeft, bitmap.height() - extent.cy - kTitleBottomMargin,
                   title.c_str(), static_cast<int>(title.size()));
        ::GdiFlush();
    }

    for (int y = 0; y < bitmap.height(); ++y)
        std::memcpy(bitmap.row(y), dibRows + dibStride * static_cast<std::size_t>(y),
                    bitmap.stride());
}

void StampTitle(const std::filesystem::path& path, const TitleFont& font,
                const std::optional<std::wstring>& title, bool autoOrient, MetadataMode metadata) {
    const std::wstring text = title ? *title : DefaultTitle(path);
    auto picture = JpegPicture::load(path);
    Bitmap bitmap;
    picture.CopyToBitmap(bitmap, autoOrient);
    DrawTitle(bitmap, text, font);
    picture.GivePixels(bitmap);
    picture.save(path, metadata);
}

} // namespace pictoraft
