// PNG, WebP and HEIF test pictures made at test time by Debian's own tools (cwebp,
// img2webp, heif-enc, ImageMagick's convert), with the reference decoders' pixels
// (dwebp, heif-convert, ImageMagick) to compare against. Native builds only: the tools
// run on the build machine.
#pragma once

#include "pictoraft/picture/bitmap.h"
#include "pictoraft/picture/tests/fixtures.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pictoraft::test_support {

// The tools a fixture needs that are not installed ("heif-enc (libheif-examples)");
// empty when all are there. Tests skip with this text rather than pass unnoticed.
std::string MissingPhotoTools();

// The opaque source every fixture starts from: RampBitmap with a red block in the top
// left corner and a blue one in the top right, so any turn or mirror shows.
inline constexpr int kSourceWidth = 96;
inline constexpr int kSourceHeight = 64;
Bitmap MarkedSource();

struct PhotoCase {
    const char* name;   // the fixture's file name
    const char* format; // as messages name it: "PNG", "WebP", "HEIF"
    int uprightWidth;   // the sides of the picture as shown
    int uprightHeight;
    bool displayP3;       // carries a Display P3 description (the result needs that profile)
    bool keepsIccProfile; // carries the test's own ICC profile, which must survive
};

// The cases every reader must get right; see MakePhotoFixture for how each is made.
const std::vector<PhotoCase>& PhotoCases();

struct PhotoFixture {
    std::filesystem::path file;
    Bitmap reference;                        // the reference decoder's pixels, on white
    std::vector<std::uint8_t> sourceProfile; // the profile put in, when keepsIccProfile
};

// Makes the case's file in `folder` and decodes it with its reference decoder. Raises
// std::runtime_error naming the command that failed.
PhotoFixture MakePhotoFixture(const PhotoCase& photoCase, const std::filesystem::path& folder);

// A file of the format with its second half cut off.
std::filesystem::path MakeTruncated(const PhotoCase& photoCase,
                                    const std::filesystem::path& folder);

// Runs a shell command; raises std::runtime_error with the command when it fails.
void RunTool(const std::string& command);
std::string Quoted(const std::filesystem::path& path);

// A binary PPM (P6) or PAM read into Bgr24 (a PAM's alpha is refused: flatten first).
Bitmap ReadPpm(const std::filesystem::path& path);
void WritePpm(const std::filesystem::path& path, const Bitmap& bitmap);

// The mean of the absolute channel differences of two bitmaps of the same size.
double MeanChannelDifference(const Bitmap& a, const Bitmap& b);

} // namespace pictoraft::test_support
