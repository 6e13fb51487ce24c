#include "pictoraft/picture/rotate.h"

#include "pictoraft/picture/jpeg_picture.h"

#include <cstring>

namespace pictoraft {

namespace {

enum class Turn { Right, Left };

void RotateBitmap(Bitmap& bitmap, Turn turn) {
    bitmap.ToBgr24();
    const int w = bitmap.width();
    const int h = bitmap.height();
    Bitmap turned(h, w);
    for (int y = 0; y < h; ++y) {
        const auto* source = bitmap.row(y);
        for (int x = 0; x < w; ++x) {
            const int tx = turn == Turn::Right ? h - 1 - y : y;
            const int ty = turn == Turn::Right ? x : w - 1 - x;
            std::memcpy(turned.row(ty) + 3 * tx, source + 3 * x, 3);
        }
    }
    bitmap = std::move(turned);
}

void RotateFile(const std::filesystem::path& path, Turn turn, bool autoOrient,
                MetadataMode metadata) {
    auto picture = JpegPicture::load(path);
    Bitmap bitmap;
    picture.CopyToBitmap(bitmap, autoOrient);
    RotateBitmap(bitmap, turn);
    picture.GivePixels(bitmap);
    picture.save(path, metadata);
}

} // namespace

void RotateBitmapRight(Bitmap& bitmap) {
    RotateBitmap(bitmap, Turn::Right);
}
void RotateBitmapLeft(Bitmap& bitmap) {
    RotateBitmap(bitmap, Turn::Left);
}
void RotateFileRight(const std::filesystem::path& path, bool autoOrient, MetadataMode metadata) {
    RotateFile(path, Turn::Right, autoOrient, metadata);
}
void RotateFileLeft(const std::filesystem::path& path, bool autoOrient, MetadataMode metadata) {
    RotateFile(path, Turn::Left, autoOrient, metadata);
}

} // namespace pictoraft
