#include "pictoraft/picture/tests/fixtures.h"

#include "pictoraft/picture/bmp_codec.h"
#include "pictoraft/picture/picture_error.h"

#include <gtest/gtest.h>

namespace pictoraft {
namespace {

using test_support::RampBitmap;

void PutU32(std::vector<std::uint8_t>& data, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        data[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST(BmpCodec, RoundTripsEveryRowPadding) {
    for (const auto& [w, h] : {std::pair{1, 1}, {2, 3}, {3, 2}, {4, 4}, {5, 7}}) {
        const Bitmap ramp = RampBitmap(w, h);
        const auto file = EncodeBmp(ramp);
        EXPECT_EQ(file.size(), 54u + static_cast<std::size_t>((w * 3 + 3) / 4 * 4 * h));
        EXPECT_EQ(DecodeBmp(file), ramp) << w << "x" << h;
    }
}

TEST(BmpCodec, ReadsTopDownRows) {
    const Bitmap ramp = RampBitmap(3, 2);
    auto file = EncodeBmp(ramp);
    // Flip to a top-down file: negative height, rows in reading order.
    PutU32(file, 22, static_cast<std::uint32_t>(-2));
    std::vector<std::uint8_t> rows(file.begin() + 54, file.end());
    std::copy(rows.begin() + 12, rows.end(), file.begin() + 54);
    std::copy(rows.begin(), rows.begin() + 12, file.begin() + 66);
    EXPECT_EQ(DecodeBmp(file), ramp);
}

TEST(BmpCodec, WritesGrayAsThreeChannels) {
    Bitmap gray(2, 1, PixelFormat::Gray8);
    gray.row(0)[0] = 10;
    gray.row(0)[1] = 200;
    const Bitmap decoded = DecodeBmp(EncodeBmp(gray));
    EXPECT_EQ(decoded.format(), PixelFormat::Bgr24);
    EXPECT_EQ(std::vector<std::uint8_t>(decoded.data(), decoded.data() + 6),
              (std::vector<std::uint8_t>{10, 10, 10, 200, 200, 200}));
}

TEST(BmpCodec, RefusesEmptyPictures) {
    EXPECT_THROW(EncodeBmp(Bitmap(0, 3)), PictureFormatError);
}

TEST(BmpCodec, LyingHeadersAreRefused) {
    const auto good = EncodeBmp(RampBitmap(4, 4));
    const struct {
        const char* name;
        std::size_t at;
        std::uint32_t value;
    } lies[] = {
        {"pixel offset past the end", 10, 1u << 30},
        {"pixel offset inside the header", 10, 20},
        {"header size huge", 14, 0xFFFFFFF0u},
        {"header size too small", 14, 12},
        {"width larger than the data", 18, 1000},
        {"height larger than the data", 22, 1000},
        {"width and height huge", 18, 0x7FFFFFFFu},
        {"negative width", 18, static_cast<std::uint32_t>(-4)},
        {"zero height", 22, 0},
        {"most negative height", 22, 0x80000000u},
        {"8 bits per pixel", 28, 8},
        {"run-length compression", 30, 1},
    };
    for (const auto& lie : lies) {
        auto file = good;
        PutU32(file, lie.at, lie.value);
        if (lie.at == 18 && lie.value == 0x7FFFFFFFu) PutU32(file, 22, 0x7FFFFFFFu);
        EXPECT_THROW(DecodeBmp(file), PictureFormatError) << lie.name;
    }
    for (std::size_t length : {0u, 2u, 53u, 54u, 100u}) {
        std::vector<std::uint8_t> cut(good.begin(), good.begin() + std::min(length, good.size()));
        EXPECT_THROW(DecodeBmp(cut), PictureFormatError) << length;
    }
}

} // namespace
} // namespace pictoraft
