#include "pictoraft/picture/tests/fixtures.h"

#include "pictoraft/picture/jpeg_codec.h"
#include "pictoraft/picture/jpeg_picture.h"
#include "pictoraft/picture/title_stamp.h"
#include "pictoraft/picture/title_text.h"

#include "pictoraft/picture/picture_error.h"

#include <gtest/gtest.h>

#include <cstring>

namespace pictoraft {
namespace {

using test_support::MakeJpegStream;
using test_support::ReadBytes;
using test_support::StreamKind;
using test_support::TempFolder;
using test_support::WriteBytes;

TitleFont WhiteFont() {
    TitleFont font;
    font.name = L"Tahoma";
    font.size = 12;
    font.color = 0xFFFFFF;
    return font;
}

Bitmap Filled(int width, int height, PixelFormat format, std::uint8_t value) {
    Bitmap bitmap(width, height, format);
    std::fill(bitmap.data(), bitmap.data() + bitmap.ByteSize(), value);
    return bitmap;
}

struct Changes {
    int count = 0;
    int outsideCell = 0;
};

// Compares pixel by pixel and sorts every changed pixel into inside or outside the cell.
Changes ChangesAgainst(const Bitmap& before, const Bitmap& after, int left, int top, int width,
                       int height) {
    Changes changes;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            const int bpp = after.BytesPerPixel();
            if (std::memcmp(before.row(y) + bpp * x, after.row(y) + bpp * x, bpp) == 0) continue;
            ++changes.count;
            if (x < left || x >= left + width || y < top || y >= top + height)
                ++changes.outsideCell;
        }
    return changes;
}

TEST(DrawTitle, GlyphsLieInTheCellAboveTheBottomMarginAndNowhereElse) {
    const std::wstring title = L"Holiday 2024";
    const TitleFont font = WhiteFont();
    const TextCell cell = MeasureTitle(title, font);
    ASSERT_GT(cell.width, 0);
    ASSERT_GT(cell.height, 0);

    const Bitmap before = Filled(200, 60, PixelFormat::Bgr24, 0);
    Bitmap after = before;
    DrawTitle(after, title, font);
    ASSERT_EQ(after.format(), PixelFormat::Bgr24);
    const auto changes =
        ChangesAgainst(before, after, 10, 60 - cell.height - 5, cell.width, cell.height);
    EXPECT_GT(changes.count, 20);
    EXPECT_EQ(changes.outsideCell, 0);
    // The bottom margin and the left margin stay untouched.
    EXPECT_EQ(ChangesAgainst(before, after, 0, 0, 200, 55).count, changes.count);
    EXPECT_EQ(ChangesAgainst(before, after, 10, 0, 190, 60).count, changes.count);
}

TEST(DrawTitle, GrayPicturesStayGrayAndGetTheNearestGray) {
    TitleFont font = WhiteFont();
    font.color = 0x0000FF; // pure red
    const Bitmap before = Filled(120, 40, PixelFormat::Gray8, 255);
    Bitmap after = before;
    DrawTitle(after, L"Gray", font);
    ASSERT_EQ(after.format(), PixelFormat::Gray8);
    const TextCell cell = MeasureTitle(L"Gray", font);
    const auto changes =
        ChangesAgainst(before, after, 10, 40 - cell.height - 5, cell.width, cell.height);
    EXPECT_GT(changes.count, 5);
    EXPECT_EQ(changes.outsideCell, 0);
}

TEST(DrawTitle, TitlesTallerThanThePictureAreCutOff) {
    const Bitmap before = Filled(100, 6, PixelFormat::Bgr24, 0);
    Bitmap after = before;
    DrawTitle(after, L"Tall", WhiteFont());
    EXPECT_EQ(after.height(), 6);
    EXPECT_EQ(ChangesAgainst(before, after, 10, 0, 100, 1).outsideCell, 0)
        << "nothing left of x = 10";
}

TEST(StampTitle, DrawsTheFileNameAndKeepsTheFileProgressive) {
    TempFolder folder;
    const auto path = folder / "my photo.v2.jpg";
    WriteBytes(path,
               MakeJpegStream(Filled(160, 80, PixelFormat::Bgr24, 0), StreamKind::Progressive));
    StampTitle(path, WhiteFont());

    const auto written = ReadBytes(path);
    EXPECT_TRUE(ReadJpegHeader(written).progressive);
    const Bitmap stamped = DecodeJpeg(written);
    Bitmap expected = Filled(160, 80, PixelFormat::Bgr24, 0);
    DrawTitle(expected, DefaultTitle(path), WhiteFont());
    // JPEG blurs the glyphs a little; compare brightness where the title was drawn.
    long drawn = 0, found = 0;
    for (int i = 0; i < static_cast<int>(expected.ByteSize()); ++i) {
        drawn += expected.data()[i];
        found += stamped.data()[i];
    }
    EXPECT_GT(found, drawn / 2);
    EXPECT_LT(found, drawn * 2);
}

TEST(StampTitle, BadFileIsLeftAsItWas) {
    TempFolder folder;
    const auto path = folder / "broken.jpg";
    const std::vector<std::uint8_t> junk{'n', 'o', 't', ' ', 'j', 'p', 'g'};
    WriteBytes(path, junk);
    EXPECT_THROW(StampTitle(path, WhiteFont(), L"x"), JpegError);
    EXPECT_EQ(ReadBytes(path), junk);
}

} // namespace
} // namespace pictoraft
