#include "pictoraft/picture/tests/fixtures.h"

#include "pictoraft/picture/exif_orientation.h"
#include "pictoraft/picture/jpeg_codec.h"
#include "pictoraft/picture/jpeg_picture.h"
#include "pictoraft/picture/orient.h"
#include "pictoraft/picture/rotate.h"

#include <gtest/gtest.h>

#include <string>

namespace pictoraft {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test_support::ExifPayload;
using test_support::MakeJpegStream;
using test_support::ReadBytes;
using test_support::StreamKind;
using test_support::TempFolder;
using test_support::WriteBytes;

TEST(ExifOrientation, ReadsTheTagInBothByteOrders) {
    for (int value = 1; value <= 8; ++value) {
        EXPECT_EQ(ExifOrientation(ExifPayload(value, false)), value);
        EXPECT_EQ(ExifOrientation(ExifPayload(value, true)), value);
    }
}

TEST(ExifOrientation, DamagedOrMissingTagsMeanUpright) {
    const Bytes good = ExifPayload(6);
    auto changed = [&](std::size_t at, std::uint8_t value) {
        Bytes bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // Payload offsets: "Exif\0\0" (6), TIFF header (8), entry count (2), first entry (12),
    // then the orientation entry: tag at 28, type at 30, count at 32, value at 36.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"not Exif", Bytes{'J', 'F', 'I', 'F', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0}},
        {"no TIFF header", Bytes{'E', 'x', 'i', 'f', 0, 0}},
        {"unknown byte order", changed(6, 'X')},
        {"wrong magic number", changed(8, 43)},
        {"directory past the end", changed(10, 0xF0)},
        {"entry count past the end", changed(14, 0x40)},
        {"cut inside the entry", Bytes(good.begin(), good.begin() + 30)},
        {"value 0", changed(36, 0)},
        {"value 9", changed(36, 9)},
        {"type LONG", changed(30, 4)},
        {"count 2", changed(32, 2)},
        {"another tag", changed(28, 0x13)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExifOrientation(c.bytes), 1) << c.name;
}

// Four flat quadrants, wide: red, green on top, blue, white below.
enum Colour { Red, Green, Blue, White };

Bitmap Quadrants() {
    Bitmap bitmap(48, 32);
    const std::uint8_t bgr[4][3] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x) {
            const int quadrant = (y >= 16 ? 2 : 0) + (x >= 24 ? 1 : 0);
            std::copy_n(bgr[quadrant], 3, bitmap.row(y) + 3 * x);
        }
    return bitmap;
}

Colour ColourAt(const Bitmap& bitmap, int x, int y) {
    const auto* p = bitmap.row(y) + 3 * x;
    if (p[0] > 160 && p[1] > 160 && p[2] > 160) return White;
    if (p[2] > 160) return Red;
    if (p[1] > 160) return Green;
    return Blue;
}

struct Expected {
    int orientation;
    int width, height;
    Colour topLeft, topRight, bottomLeft, bottomRight;
};

// Worked out by hand from the meaning of each value, not from the code.
constexpr Expected upright[] = {
    {1, 48, 32, Red, Green, Blue, White}, {2, 48, 32, Green, Red, White, Blue},
    {3, 48, 32, White, Blue, Green, Red}, {4, 48, 32, Blue, White, Red, Green},
    {5, 32, 48, Red, Blue, Green, White}, {6, 32, 48, Blue, Red, White, Green},
    {7, 32, 48, White, Green, Blue, Red}, {8, 32, 48, Green, White, Red, Blue},
};

void ExpectUpright(const Bitmap& bitmap, const Expected& e) {
    SCOPED_TRACE(e.orientation);
    ASSERT_EQ(bitmap.width(), e.width);
    ASSERT_EQ(bitmap.height(), e.height);
    const int right = bitmap.width() - 4, bottom = bitmap.height() - 4;
    EXPECT_EQ(ColourAt(bitmap, 3, 3), e.topLeft);
    EXPECT_EQ(ColourAt(bitmap, right, 3), e.topRight);
    EXPECT_EQ(ColourAt(bitmap, 3, bottom), e.bottomLeft);
    EXPECT_EQ(ColourAt(bitmap, right, bottom), e.bottomRight);
}

TEST(Orientation, DecodedPicturesStandUprightForEveryValue) {
    for (const auto& e : upright) {
        for (const bool bigEndian : {false, true}) {
            auto picture = JpegPicture::FromBytes(MakeJpegStream(
                Quadrants(), StreamKind::Baseline, {}, ExifPayload(e.orientation, bigEndian)));
            EXPECT_EQ(picture.orientation(), e.orientation);
            Bitmap bitmap;
            picture.CopyToBitmap(bitmap);
            ExpectUpright(bitmap, e);
            picture.CopyToBitmap(bitmap, false);
            ExpectUpright(bitmap, upright[0]); // as stored
        }
    }
}

TEST(Orientation, GrayPicturesKeepTheirFormat) {
    Bitmap gray(3, 2, PixelFormat::Gray8);
    for (int i = 0; i < 6; ++i)
        gray.data()[i] = static_cast<std::uint8_t>(i);
    OrientBitmap(gray, 6);
    EXPECT_EQ(gray.format(), PixelFormat::Gray8);
    EXPECT_EQ(gray.width(), 2);
    EXPECT_EQ(gray.height(), 3);
    // Stored rows 0 1 2 / 3 4 5 turned clockwise: 3 0 / 4 1 / 5 2.
    EXPECT_EQ(std::vector<std::uint8_t>(gray.data(), gray.data() + 6),
              (std::vector<std::uint8_t>{3, 0, 4, 1, 5, 2}));
}

TEST(Orientation, NewPixelsCarryNoTagAndRotationStartsFromUpright) {
    TempFolder folder;
    const auto path = folder / "portrait.jpg";
    WriteBytes(path, MakeJpegStream(Quadrants(), StreamKind::Baseline, {}, ExifPayload(6)));
    RotateFileLeft(path); // upright (32 x 48) turned back: the stored picture
    auto picture = JpegPicture::load(path);
    EXPECT_EQ(picture.orientation(), 1);
    Bitmap bitmap;
    picture.CopyToBitmap(bitmap);
    ExpectUpright(bitmap, upright[0]);

    WriteBytes(path, MakeJpegStream(Quadrants(), StreamKind::Baseline, {}, ExifPayload(6)));
    RotateFileLeft(path, false); // the old way: the stored pixels turned
    picture = JpegPicture::load(path);
    picture.CopyToBitmap(bitmap);
    ExpectUpright(bitmap, upright[7]);
}

} // namespace
} // namespace pictoraft
