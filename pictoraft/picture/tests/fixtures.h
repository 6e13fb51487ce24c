// Pictures and JPEG streams made by the tests themselves.
#pragma once

#include "pictoraft/picture/bitmap.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pictoraft::test_support {

// A folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// A 24-bit picture with a smooth colour ramp, so encoders have something to do.
Bitmap RampBitmap(int width, int height);

enum class StreamKind { Baseline, Progressive, Arithmetic, Gray, CmykAdobe, Ycck };

// Encodes `bitmap` with libjpeg directly, with a COM marker and an APP1 marker when
// those are not empty. For the CMYK kinds each pixel is stored as Adobe does (inverted
// inks), so a correct reader gets the colours back.
std::vector<std::uint8_t> MakeJpegStream(const Bitmap& bitmap,
                                         StreamKind kind = StreamKind::Baseline,
                                         const std::string& comment = {},
                                         const std::vector<std::uint8_t>& exifPayload = {});

// An Exif APP1 payload whose first image directory holds the orientation tag with
// `value`, in Intel or Motorola byte order, after a few other tags as cameras write them.
std::vector<std::uint8_t> ExifPayload(int orientation, bool bigEndian = false);

// A small made-up ICC profile of the given colour space ("RGB ", "GRAY", "CMYK"), with
// a recognisable body of `size` bytes in all.
std::vector<std::uint8_t> FakeIccProfile(const char* colourSpace, std::size_t size = 600);

// The stream with the profile inserted after its start marker as APP2 ICC_PROFILE
// chunks of at most `chunkBytes` profile bytes each.
std::vector<std::uint8_t> WithIccProfile(std::vector<std::uint8_t> stream,
                                         const std::vector<std::uint8_t>& profile,
                                         std::size_t chunkBytes = 65519);

// The ICC profile chunks of a stream, joined in sequence order (empty when none).
std::vector<std::uint8_t> IccProfileOf(const std::vector<std::uint8_t>& stream);

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// Largest difference of any channel between two bitmaps of the same size and format.
int MaxChannelDifference(const Bitmap& a, const Bitmap& b);

} // namespace pictoraft::test_support
