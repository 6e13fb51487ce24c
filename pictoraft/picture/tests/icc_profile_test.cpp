#include "pictoraft/picture/tests/fixtures.h"

#include "pictoraft/picture/jpeg_codec.h"
#include "pictoraft/picture/jpeg_picture.h"
#include "pictoraft/picture/rotate.h"

#include <gtest/gtest.h>

namespace pictoraft {
namespace {

using test_support::FakeIccProfile;
using test_support::IccProfileOf;
using test_support::MakeJpegStream;
using test_support::RampBitmap;
using test_support::ReadBytes;
using test_support::StreamKind;
using test_support::TempFolder;
using test_support::WithIccProfile;
using test_support::WriteBytes;

TEST(IccProfile, ChunkedProfileIsReadWholeAndWrittenWithNewPixels) {
    TempFolder folder;
    // Small chunks as some writers make them, and a profile too large for one marker.
    const struct { std::size_t size, chunk; } cases[] = {{600, 250}, {70000, 65519}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const auto profile = FakeIccProfile("RGB ", c.size);
        const auto path = folder / "wide-gamut.jpg";
        WriteBytes(path, WithIccProfile(MakeJpegStream(RampBitmap(40, 30), StreamKind::Progressive),
                                        profile, c.chunk));
        EXPECT_EQ(ReadJpegHeader(ReadBytes(path)).iccProfile, profile);
        RotateFileRight(path);
        const auto turned = ReadBytes(path);
        EXPECT_EQ(IccProfileOf(turned), profile);
        EXPECT_EQ(ReadJpegHeader(turned).width, 30);
    }
}

TEST(IccProfile, OnlyRgbProfilesDescribeTheResult) {
    const Bitmap bitmap = RampBitmap(8, 8);
    EXPECT_EQ(IccProfileOf(EncodeJpeg(bitmap, JpegEncoding{false, 90, FakeIccProfile("RGB "), {}})),
              FakeIccProfile("RGB "));
    for (const char* space : {"CMYK", "GRAY"})
        EXPECT_TRUE(
            IccProfileOf(EncodeJpeg(bitmap, JpegEncoding{false, 90, FakeIccProfile(space), {}}))
                .empty())
            << space;
    EXPECT_TRUE(IccProfileOf(EncodeJpeg(bitmap, false)).empty());
    EXPECT_TRUE(ReadJpegHeader(EncodeJpeg(bitmap, false)).iccProfile.empty());
}

} // namespace
} // namespace pictoraft
