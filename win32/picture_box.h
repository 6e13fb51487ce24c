// A picture shown in an owner-drawn static control: the picture is kept as a device
// independent bitmap and drawn scaled down proportionally and centred in the control.
#pragma once

#include "win32/gdi.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace win32 {

class PictureBox {
public:
    PictureBox() = default;
    PictureBox(const PictureBox&) = delete;
    PictureBox& operator=(const PictureBox&) = delete;

    // Copies `height` rows of `width` pixels (3 bytes blue, green, red each, rows
    // `stride` bytes apart, top row first). Throws std::runtime_error when the bitmap
    // cannot be made.
    void SetPixels(int width, int height, const std::uint8_t* rows, std::size_t stride);
    void Clear();

    bool empty() const { return !bitmap_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Where the picture lands inside `area`: its own size when it fits, otherwise
    // scaled down keeping its proportions; centred either way.
    RECT PlaceIn(const RECT& area) const;

    // Fills `area` with `background` and draws the picture (for WM_DRAWITEM).
    void Draw(HDC dc, const RECT& area, HBRUSH background) const;
    // Draws the whole picture stretched onto `place`, smoothed (a photo scaled down
    // looks like a photo, not a mosaic of dropped pixels).
    void DrawStretched(HDC dc, const RECT& place) const;

    // Copies the pixels out (3 bytes blue, green, red each, rows `stride` bytes apart,
    // top row first) into `rows`, which holds height() such rows.
    void CopyPixels(std::uint8_t* rows, std::size_t stride) const;

private:
    BitmapHandle bitmap_;
    const std::uint8_t* bits_ = nullptr; // the DIB's rows, top row first
    int width_ = 0;
    int height_ = 0;
};

} // namespace win32
