// The one way a photo file of any supported format becomes a JpegPicture, for every
// front end: a JPEG exactly as JpegPicture::load reads it (its bytes kept, decoded on
// demand, copied byte for byte where nothing changes); a PNG, WebP or HEIF decoded at
// once, stood upright, laid onto white where transparent, with its colour profile and
// Exif details, so that every later step is the JPEG one and saving always encodes.
#pragma once

#include "pictoraft/picture/decoded_photo.h"
#include "pictoraft/picture/jpeg_picture.h"
#include "pictoraft/picture/photo_format.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace pictoraft {

struct PhotoOptions {
    PhotoLimits limits;
    // Stand a PNG's or WebP's pixels upright by their Exif orientation (as CopyToBitmap
    // does for a JPEG). A HEIF's own rotation and mirror are part of the picture and are
    // always applied.
    bool autoOrient = true;
    // Above 0: the caller needs no more pixels than a longer side of this many, so a
    // reader that can decode smaller at little cost (WebP) may do so; DecodedPhoto's
    // fullWidth and fullHeight then give the picture's own sides. 0: full size.
    int longSideAtLeast = 0;
};

// Reads the whole file first, as JpegPicture::load does. Raises FileError when it cannot
// be read, PictureFormatError "GIF pictures are not supported" and the like for formats
// that are recognised but not read (BMP included: its front ends read it themselves),
// the readers' PictureFormatError or PictureTooLarge for the others, and JpegError for
// a JPEG or for content that is no known picture at all. Limits apply to the formats
// decoded here; a JPEG's are the decoder's own, as before.
JpegPicture LoadPhoto(const std::filesystem::path& path, const PhotoOptions& options = {});
JpegPicture PhotoFromBytes(std::vector<std::uint8_t> bytes, const PhotoOptions& options = {});

// Whether content of this format reaches LoadPhoto's decoders rather than JpegPicture's
// JPEG path (PNG, WebP, HEIF).
bool DecodedByLoadPhoto(PhotoFormat format);

// The decoded picture of a PNG, WebP or HEIF file, oriented as `options` say; raises as
// LoadPhoto for any other format.
DecodedPhoto DecodePhoto(std::span<const std::uint8_t> bytes, const PhotoOptions& options = {});

} // namespace pictoraft
