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

JpegPicture JpegPicture::FromPixels(Bitmap pixels, std::vector<std::uint8_t> iccProfile,
                                    SourceMetadata metadata, bool stoodUpright) {
    JpegPicture picture;
    picture.header_.width = pixels.width();
    picture.header_.height = pixels.height();
    picture.header_.iccProfile = std::move(iccProfile);
    picture.header_.metadata = std::move(metadata);
    picture.bitmap_ = std::move(pixels);
    picture.stoodUpright_ = stoodUpright;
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
    stoodUpright_ = autoOrient;
    if (autoOrient) OrientBitmap(bitmap, orientation());
}

void JpegPicture::GivePixels(const Bitmap& bitmap) {
    bitmap_ = bitmap;
    bytes_.clear();
    bytes_.shrink_to_fit();
}

void JpegPicture::SetMetadata(SourceMetadata metadata, bool stoodUpright) {
    header_.metadata = std::move(metadata);
    stoodUpright_ = stoodUpright;
}

std::vector<std::uint8_t> JpegPicture::EncodedBytes(MetadataMode mode, std::string* warning) const {
    if (!bytes_.empty()) return CopyWithMetadata(bytes_, mode, warning);
    const Bitmap empty;
    const Bitmap& pixels = bitmap_ ? *bitmap_ : empty;
    auto details = MetadataForResult(header_.metadata, mode,
                                     ResultFacts{pixels.width(), pixels.height(), stoodUpright_});
    if (warning != nullptr && !details.warning.empty()) *warning = details.warning;
    JpegEncoding encoding{progressive_, 90, header_.iccProfile, details.segments};
    return EncodeJpeg(pixels, encoding);
}

void JpegPicture::save(const std::filesystem::path& path, MetadataMode mode,
                       std::string* warning) const {
    if (!bytes_.empty() && mode != MetadataMode::Safe) {
        WriteFileReplacing(path, bytes_);
        return;
    }
    WriteFileReplacing(path, EncodedBytes(mode, warning));
}

} // namespace pictoraft
