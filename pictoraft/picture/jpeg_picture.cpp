#include "pictoraft/picture/jpeg_picture.h"

#include "pictoraft/picture/file_io.h"

namespace pictoraft {

JpegPicture JpegPicture::load(const std::filesystem::path& path) { return fromBytes(readWholeFile(path)); }

JpegPicture JpegPicture::fromBytes(std::vector<std::uint8_t> bytes) {
    JpegPicture picture;
    picture.header_ = readJpegHeader(bytes);
    picture.progressive_ = picture.header_.progressive;
    picture.bytes_ = std::move(bytes);
    return picture;
}

int JpegPicture::width() const { return bitmap_ ? bitmap_->width() : header_.width; }

int JpegPicture::height() const { return bitmap_ ? bitmap_->height() : header_.height; }

void JpegPicture::copyToBitmap(Bitmap& bitmap) {
    if (!bitmap_) bitmap_ = bytes_.empty() ? Bitmap() : decodeJpeg(bytes_);
    bitmap = *bitmap_;
}

void JpegPicture::givePixels(const Bitmap& bitmap) {
    bitmap_ = bitmap;
    bytes_.clear();
    bytes_.shrink_to_fit();
}

std::vector<std::uint8_t> JpegPicture::encodedBytes() const {
    if (!bytes_.empty()) return bytes_;
    return encodeJpeg(bitmap_ ? *bitmap_ : Bitmap(), progressive_);
}

void JpegPicture::save(const std::filesystem::path& path) const {
    if (!bytes_.empty()) {
        writeFileReplacing(path, bytes_);
        return;
    }
    writeFileReplacing(path, encodedBytes());
}

} // namespace pictoraft
