#include "win32/picture_box.h"

#include <cstring>
#include <stdexcept>

namespace win32 {

void PictureBox::SetPixels(int width, int height, const std::uint8_t* rows, std::size_t stride) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    BitmapHandle bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) throw std::runtime_error("Out of system resources");
    // DIB rows are padded to four bytes.
    const std::size_t dibStride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    auto* target = static_cast<std::uint8_t*>(bits);
    for (int y = 0; y < height; ++y)
        std::memcpy(target + dibStride * static_cast<std::size_t>(y),
                    rows + stride * static_cast<std::size_t>(y),
                    static_cast<std::size_t>(width) * 3);
    bitmap_ = std::move(bitmap);
    bits_ = target;
    width_ = width;
    height_ = height;
}

void PictureBox::Clear() {
    bitmap_.reset();
    bits_ = nullptr;
    width_ = height_ = 0;
}

RECT PictureBox::PlaceIn(const RECT& area) const {
    const int areaWidth = area.right - area.left;
    const int areaHeight = area.bottom - area.top;
    int width = width_;
    int height = height_;
    if (width > areaWidth || height > areaHeight) {
        // The side that overflows more decides the scale.
        if (static_cast<long long>(width) * areaHeight >
            static_cast<long long>(height) * areaWidth) {
            height = static_cast<int>(static_cast<long long>(height) * areaWidth / width);
            width = areaWidth;
        } else {
            width = static_cast<int>(static_cast<long long>(width) * areaHeight / height);
            height = areaHeight;
        }
        if (width < 1) width = 1;
        if (height < 1) height = 1;
    }
    const int left = area.left + (areaWidth - width) / 2;
    const int top = area.top + (areaHeight - height) / 2;
    return RECT{left, top, left + width, top + height};
}

void PictureBox::Draw(HDC dc, const RECT& area, HBRUSH background) const {
    ::FillRect(dc, &area, background);
    if (!bitmap_) return;
    DrawStretched(dc, PlaceIn(area));
}

void PictureBox::DrawStretched(HDC dc, const RECT& place) const {
    if (!bitmap_) return;
    MemoryDc source(::CreateCompatibleDC(dc));
    if (!source) return;
    SelectedObject selected(source.get(), bitmap_.get());
    const int previousMode = ::SetStretchBltMode(dc, HALFTONE);
    ::SetBrushOrgEx(dc, 0, 0, nullptr);
    ::StretchBlt(dc, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 source.get(), 0, 0, width_, height_, SRCCOPY);
    ::SetStretchBltMode(dc, previousMode);
}

void PictureBox::CopyPixels(std::uint8_t* rows, std::size_t stride) const {
    if (!bits_) return;
    ::GdiFlush();
    const std::size_t dibStride = (static_cast<std::size_t>(width_) * 3 + 3) & ~std::size_t{3};
    for (int y = 0; y < height_; ++y)
        std::memcpy(rows + stride * static_cast<std::size_t>(y),
                    bits_ + dibStride * static_cast<std::size_t>(y),
                    static_cast<std::size_t>(width_) * 3);
}

} // namespace win32
