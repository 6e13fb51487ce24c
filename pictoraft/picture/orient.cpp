#include "pictoraft/picture/orient.h"

#include <cstring>

namespace pictoraft {

bool OrientationSwapsSides(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

void OrientBitmap(Bitmap& bitmap, int orientation) {
    if (orientation < 2 || orientation > 8 || bitmap.empty()) return;
    const int w = bitmap.width();
    const int h = bitmap.height();
    const bool swaps = OrientationSwapsSides(orientation);
    Bitmap upright(swaps ? h : w, swaps ? w : h, bitmap.format());
    const std::size_t pixel = static_cast<std::size_t>(bitmap.BytesPerPixel());
    // For each upright pixel (x, y), the stored pixel it shows.
    for (int y = 0; y < upright.height(); ++y) {
        std::uint8_t* out = upright.row(y);
        for (int x = 0; x < upright.width(); ++x) {
            int sx = x, sy = y;
            switch (orientation) {
            case 2:
                sx = w - 1 - x;
                break;
            case 3:
                sx = w - 1 - x;
                sy = h - 1 - y;
                break;
            case 4:
                sy = h - 1 - y;
                break;
            case 5:
                sx = y;
                sy = x;
                break;
            case 6:
                sx = y;
                sy = h - 1 - x;
                break;
            case 7:
                sx = w - 1 - y;
                sy = h - 1 - x;
                break;
            case 8:
                sx = w - 1 - y;
                sy = x;
                break;
            default:
                break;
            }
            std::memcpy(out + pixel * static_cast<std::size_t>(x),
                        bitmap.row(sy) + pixel * static_cast<std::size_t>(sx), pixel);
        }
    }
    bitmap = std::move(upright);
}

} // namespace pictoraft
