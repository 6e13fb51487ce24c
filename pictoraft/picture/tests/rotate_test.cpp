#include "pictoraft/picture/tests/fixtures.h"

#include "pictoraft/picture/jpeg_codec.h"
#include "pictoraft/picture/rotate.h"

#include <gtest/gtest.h>

namespace pictoraft {
namespace {

using test_support::MakeJpegStream;
using test_support::RampBitmap;
using test_support::ReadBytes;
using test_support::StreamKind;
using test_support::TempFolder;
using test_support::WriteBytes;

// A bitmap whose pixel (x, y) is (n, n, n) with n = y * width + x + 1.
Bitmap Numbered(int width, int height) {
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                bitmap.row(y)[3 * x + c] = static_cast<std::uint8_t>(y * width + x + 1);
    return bitmap;
}

std::vector<int> RowValues(const Bitmap& bitmap, int y) {
    std::vector<int> values;
    for (int x = 0; x < bitmap.width(); ++x)
        values.push_back(bitmap.row(y)[3 * x]);
    return values;
}

TEST(Rotate, QuarterTurnMappings) {
    // Source 4 x 2:  1 2 3 4 / 5 6 7 8
    Bitmap right = Numbered(4, 2);
    RotateBitmapRight(right);
    ASSERT_EQ(right.width(), 2);
    ASSERT_EQ(right.height(), 4);
    const std::vector<std::vector<int>> expectedRight{{5, 1}, {6, 2}, {7, 3}, {8, 4}};
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(RowValues(right, y), expectedRight[y]);

    Bitmap left = Numbered(4, 2);
    RotateBitmapLeft(left);
    const std::vector<std::vector<int>> expectedLeft{{4, 8}, {3, 7}, {2, 6}, {1, 5}};
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(RowValues(left, y), expectedLeft[y]);
}

TEST(Rotate, TurnsUndoThemselvesAndCopyWholePixels) {
    const Bitmap source = RampBitmap(7, 3);
    Bitmap bitmap = source;
    RotateBitmapRight(bitmap);
    RotateBitmapLeft(bitmap);
    EXPECT_EQ(bitmap, source);
    for (int i = 0; i < 4; ++i)
        RotateBitmapRight(bitmap);
    EXPECT_EQ(bitmap, source);
    for (int i = 0; i < 4; ++i)
        RotateBitmapLeft(bitmap);
    EXPECT_EQ(bitmap, source);

    Bitmap single = RampBitmap(1, 1);
    RotateBitmapRight(single);
    EXPECT_EQ(single, RampBitmap(1, 1));
}

TEST(Rotate, GrayBitmapBecomes24Bit) {
    Bitmap gray(2, 1, PixelFormat::Gray8);
    gray.row(0)[0] = 10;
    gray.row(0)[1] = 20;
    RotateBitmapRight(gray);
    ASSERT_EQ(gray.format(), PixelFormat::Bgr24);
    EXPECT_EQ(RowValues(gray, 0), std::vector<int>{10});
    EXPECT_EQ(RowValues(gray, 1), std::vector<int>{20});
}

TEST(Rotate, FileTurnsKeepTheProgressiveFlag) {
    TempFolder folder;
    for (const auto kind : {StreamKind::Baseline, StreamKind::Progressive}) {
        const auto path = folder / "turn.jpg";
        WriteBytes(path, MakeJpegStream(RampBitmap(40, 24), kind));
        RotateFileLeft(path);
        auto header = ReadJpegHeader(ReadBytes(path));
        EXPECT_EQ(header.width, 24);
        EXPECT_EQ(header.height, 40);
        EXPECT_EQ(header.progressive, kind == StreamKind::Progressive);
        RotateFileRight(path);
        header = ReadJpegHeader(ReadBytes(path));
        EXPECT_EQ(header.width, 40);
        EXPECT_EQ(header.progressive, kind == StreamKind::Progressive);
    }
}

} // namespace
} // namespace pictoraft
