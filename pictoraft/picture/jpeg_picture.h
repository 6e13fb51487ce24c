// The in-memory JPEG picture: the file's bytes exactly as read, kept until the picture
// is given new pixels, plus the decoded bitmap made on first demand.
#pragma once

#include "pictoraft/picture/bitmap.h"
#include "pictoraft/picture/jpeg_codec.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pictoraft {

class JpegPicture {
public:
    // An empty picture: no bytes, no bitmap, not progressive.
    JpegPicture() = default;

    // Reads the whole file before returning, so the same path may be written afterwards.
    // Raises FileError when the file can't be read and JpegError when its header is not
    // a JPEG header; the file is never changed.
    static JpegPicture load(const std::filesystem::path& path);
    static JpegPicture FromBytes(std::vector<std::uint8_t> bytes);
    // A picture of another format, decoded: upright pixels, the profile they were made
    // for and the source's details. It holds no file bytes, so save() always encodes.
    // stoodUpright as in SetMetadata.
    static JpegPicture FromPixels(Bitmap pixels, std::vector<std::uint8_t> iccProfile,
                                  SourceMetadata metadata, bool stoodUpright = true);

    int width() const;
    int height() const;
    bool progressive() const { return progressive_; }
    bool HoldsFileBytes() const { return !bytes_.empty(); }
    std::span<const std::uint8_t> fileBytes() const { return bytes_; }

    // The Exif orientation of the kept file bytes (1 when there is none), 1 once pixels
    // were given: new pixels are upright and the encoder writes no orientation tag.
    int orientation() const { return HoldsFileBytes() ? header_.orientation : 1; }
    // The source's ICC profile, kept across GivePixels and written with new pixels.
    std::span<const std::uint8_t> iccProfile() const { return header_.iccProfile; }
    // The source's details (Exif, XMP, IPTC), kept across GivePixels; what of them a
    // result carries is the MetadataMode's choice at save().
    const SourceMetadata& metadata() const { return header_.metadata; }
    // Details for a picture made from pixels alone (the viewer's), and whether those
    // pixels were stood upright by the source's orientation.
    void SetMetadata(SourceMetadata metadata, bool stoodUpright);

    // Decodes on first demand (colour: Bgr24, gray: Gray8); `bitmap` becomes an
    // independent copy, stood upright by orientation() unless autoOrient is false (then
    // the pixels as stored, for anyone who relies on them). width() and height() are
    // the stored sides. Pixels given afterwards count as stood upright when autoOrient was set.
    void CopyToBitmap(Bitmap& bitmap, bool autoOrient = true);

    // Drops the kept bytes and the old bitmap and keeps a copy of `bitmap`. The
    // progressive flag and the ICC profile stay as they were.
    void GivePixels(const Bitmap& bitmap);

    // Writes the kept bytes (CopyWithMetadata's copy under `mode`) or, once pixels were
    // given, a new stream encoded at quality 90 (progressive when the flag is set, with the
    // ICC profile and MetadataForResult's details). Replaces the file only after the whole
    // new content is written. `warning` is set when the source's Exif had to be dropped.
    void save(const std::filesystem::path& path, MetadataMode mode = MetadataMode::None,
              std::string* warning = nullptr) const;

    // The bytes save() would write.
    std::vector<std::uint8_t> EncodedBytes(MetadataMode mode = MetadataMode::None,
                                           std::string* warning = nullptr) const;

private:
    std::vector<std::uint8_t> bytes_;
    JpegHeader header_;
    bool progressive_ = false;
    bool stoodUpright_ = true;
    std::optional<Bitmap> bitmap_;
};

} // namespace pictoraft
