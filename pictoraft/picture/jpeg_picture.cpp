#include "pictoraft/picture/jpeg_picture.h"

#include "pictoraft/picture/file_io.h"
#include "pictoraft/picture/orient.h"

namespace pictoraft {

JpegPicture JpegPicture::load(const std::filesystem::path& path) {
    return FromBytes(ReadWholeFile(path));
}

JpegPicture JpegPicture::FromBytes(std::vector<std::uint8_t> bytes) {
    JpegPicture picture;
    picture.header_ = ReadJpegHeader(bytes);
    picture.progressive_ = picture.header_.progressive;
    picture.bytes_ = std::move(bytes);
    return picture;
}

int JpegPicture::width() const {
    return bitmap_ ? bitmap_->width() : header_.width;
}

int JpegPicture::height() const {
    return bitmap_ ? bitmap_->height() : header_.height;
}

void JpegPicture::CopyToBitmap(Bitmap& bitmap, bool autoOrient) {
    if (!bitmap_) bitmap_ = bytes_.empty() ? Bitmap() : DecodeJpeg(bytes_);
    bitmap = *bitmap_;
    if (autoOrient) OrientBitmap(bitmap, orientation());
}

void JpegPicture::GivePixels(const Bitmap& bitmap) {
    bitmap_ = bitmap;
    bytes_.clear();
    bytes_.shrink_to_fit();
}

std::vector<std::uint8_t> JpegPicture::EncodedBytes() const {
    if (!bytes_.empty()) return bytes_;
    return EncodeJpeg(bitmap_ ? *bitmap_ : Bitmap(),
                      JpegEncoding{progressive_, 90, header_.iccProfile});
}

void JpegPicture::save(const std::filesystem::path& path) const {
    if (!bytes_.empty()) {
        WriteFileReplacing(path, bytes_);
        return;
    }
    WriteFileReplacing(path, EncodedBytes());
}

} // namespace pictoraft
