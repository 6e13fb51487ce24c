#include "pictoraft/picture/tests/fixtures.h"

#include "pictoraft/picture/jpeg_codec.h"
#include "pictoraft/picture/jpeg_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace pictoraft {
namespace {

using test_support::MakeJpegStream;
using test_support::MaxChannelDifference;
using test_support::RampBitmap;
using test_support::ReadBytes;
using test_support::StreamKind;
using test_support::TempFolder;
using test_support::WriteBytes;

bool Contains(const std::vector<std::uint8_t>& haystack, const std::string& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
           haystack.end();
}

Bitmap Uniform(int width, int height, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bitmap.row(y)[3 * x] = b;
            bitmap.row(y)[3 * x + 1] = g;
            bitmap.row(y)[3 * x + 2] = r;
        }
    return bitmap;
}

TEST(JpegCodec, KeepsChannelOrderThroughEncodeAndDecode) {
    const Bitmap blue = Uniform(16, 16, 255, 0, 0);
    const Bitmap decoded = DecodeJpeg(EncodeJpeg(blue, false));
    ASSERT_EQ(decoded.format(), PixelFormat::Bgr24);
    EXPECT_LE(MaxChannelDifference(decoded, blue), 3);

    const Bitmap ramp = RampBitmap(40, 30);
    EXPECT_LE(MaxChannelDifference(DecodeJpeg(EncodeJpeg(ramp, false)), ramp), 12);
}

TEST(JpegCodec, DecodesEveryColourKindTheLibraryWrites) {
    const Bitmap ramp = RampBitmap(33, 17);
    const struct {
        StreamKind kind;
        int tolerance;
    } cases[] = {
        {StreamKind::Baseline, 12},  {StreamKind::Progressive, 12}, {StreamKind::Arithmetic, 12},
        {StreamKind::CmykAdobe, 12}, {StreamKind::Ycck, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const Bitmap decoded = DecodeJpeg(MakeJpegStream(ramp, c.kind));
        ASSERT_EQ(decoded.format(), PixelFormat::Bgr24);
        EXPECT_LE(MaxChannelDifference(decoded, ramp), c.tolerance);
    }
}

TEST(JpegCodec, EncodesProgressiveOnlyWhenAsked) {
    const Bitmap ramp = RampBitmap(24, 24);
    EXPECT_TRUE(ReadJpegHeader(EncodeJpeg(ramp, true)).progressive);
    EXPECT_FALSE(ReadJpegHeader(EncodeJpeg(ramp, false)).progressive);
}

TEST(JpegPicture, GrayFileDecodesToGrayAndIsWrittenWithThreeEqualChannels) {
    auto picture = JpegPicture::FromBytes(MakeJpegStream(RampBitmap(20, 10), StreamKind::Gray));
    Bitmap bitmap;
    picture.CopyToBitmap(bitmap);
    ASSERT_EQ(bitmap.format(), PixelFormat::Gray8);

    picture.GivePixels(bitmap);
    const auto written = picture.EncodedBytes();
    EXPECT_EQ(ReadJpegHeader(written).components, 3);
    const Bitmap decoded = DecodeJpeg(written);
    ASSERT_EQ(decoded.format(), PixelFormat::Bgr24);
    for (std::size_t i = 0; i < decoded.ByteSize(); i += 3) {
        EXPECT_EQ(decoded.data()[i], decoded.data()[i + 1]);
        EXPECT_EQ(decoded.data()[i], decoded.data()[i + 2]);
    }
}

TEST(JpegPicture, SavedWithoutNewPixelsIsAByteCopyMetadataIncluded) {
    TempFolder folder;
    const auto source = MakeJpegStream(RampBitmap(30, 20), StreamKind::Baseline, "a comment",
                                       {'E', 'x', 'i', 'f', 0, 0, 1});
    WriteBytes(folder / "in.jpg", source);

    auto picture = JpegPicture::load(folder / "in.jpg");
    Bitmap bitmap;
    picture.CopyToBitmap(bitmap); // decoding alone does not drop the kept bytes
    picture.save(folder / "out.jpg");
    EXPECT_EQ(ReadBytes(folder / "out.jpg"), source);
}

TEST(JpegPicture, ReencodingDropsMetadataAndKeepsTheProgressiveFlag) {
    for (const auto kind : {StreamKind::Baseline, StreamKind::Progressive}) {
        const auto source = MakeJpegStream(RampBitmap(30, 20), kind, "secret comment",
                                           {'E', 'x', 'i', 'f', 0, 0, 7});
        ASSERT_TRUE(Contains(source, "secret comment"));
        auto picture = JpegPicture::FromBytes(source);
        Bitmap bitmap;
        picture.CopyToBitmap(bitmap);
        picture.GivePixels(bitmap);
        const auto written = picture.EncodedBytes();
        EXPECT_FALSE(Contains(written, "secret comment"));
        EXPECT_FALSE(Contains(written, "Exif"));
        EXPECT_TRUE(Contains(written, "JFIF"));
        EXPECT_EQ(ReadJpegHeader(written).progressive, kind == StreamKind::Progressive);
    }
}

TEST(JpegPicture, EmptyPictureGivenPixelsIsBaseline) {
    JpegPicture picture;
    EXPECT_FALSE(picture.progressive());
    EXPECT_FALSE(picture.HoldsFileBytes());
    picture.GivePixels(RampBitmap(8, 8));
    EXPECT_EQ(picture.width(), 8);
    EXPECT_FALSE(ReadJpegHeader(picture.EncodedBytes()).progressive);
}

TEST(JpegPicture, LoadsAndSavesOverTheSamePath) {
    TempFolder folder;
    const auto path = folder / "same.jpg";
    WriteBytes(path, MakeJpegStream(RampBitmap(30, 20), StreamKind::Progressive));
    auto picture = JpegPicture::load(path);
    EXPECT_EQ(picture.width(), 30);
    EXPECT_EQ(picture.height(), 20);
    EXPECT_TRUE(picture.progressive());
    Bitmap bitmap;
    picture.CopyToBitmap(bitmap);
    picture.GivePixels(Bitmap(5, 7));
    picture.save(path);

    const auto header = ReadJpegHeader(ReadBytes(path));
    EXPECT_EQ(header.width, 5);
    EXPECT_EQ(header.height, 7);
    EXPECT_TRUE(header.progressive);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1)
        << "no temporary file left";
}

} // namespace
} // namespace pictoraft
