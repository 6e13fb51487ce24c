// The PNG, WebP and HEIF readers against the reference decoders, on fixtures made by
// Debian's tools at test time: every case stands upright at its sides, its pixels match
// the reference's on white, and its colour profile is the one it should carry.
#include "pictoraft/picture/decoded_photo.h"
#include "pictoraft/picture/exif_orientation.h"
#include "pictoraft/picture/heif_grid.h"
#include "pictoraft/picture/load_photo.h"
#include "pictoraft/picture/photo_format.h"
#include "pictoraft/picture/picture_error.h"
#include "pictoraft/picture/rgb_profile.h"
#include "pictoraft/picture/tests/fixtures.h"
#include "pictoraft/picture/tests/photo_fixtures.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

namespace fs = std::filesystem;
using namespace pictoraft;
using namespace pictoraft::test_support;

// The colorants (D50-adapted XYZ) of the Display P3 profile phones and editors write.
constexpr double kP3Red[] = {0.5151, 0.2412, -0.0011};
constexpr double kP3Green[] = {0.2920, 0.6922, 0.0419};
constexpr double kP3Blue[] = {0.1571, 0.0666, 0.7841};

// The XYZ tag `signature` of an ICC profile, or NaNs.
std::array<double, 3> ProfileXyz(const std::vector<std::uint8_t>& profile, const char* signature) {
    auto u32 = [&](std::size_t at) {
        return std::uint32_t{profile[at]} << 24 | std::uint32_t{profile[at + 1]} << 16 |
               std::uint32_t{profile[at + 2]} << 8 | profile[at + 3];
    };
    const double nan = std::nan("");
    if (profile.size() < 132) return {nan, nan, nan};
    for (std::uint32_t i = 0, count = u32(128); i < count && 144 + 12 * i <= profile.size(); ++i) {
        const std::size_t entry = 132 + 12 * i;
        if (std::memcmp(&profile[entry], signature, 4) != 0) continue;
        const std::size_t at = u32(entry + 4) + 8;
        if (at + 12 > profile.size()) break;
        std::array<double, 3> xyz;
        for (int c = 0; c < 3; ++c)
            xyz[c] = static_cast<std::int32_t>(u32(at + 4 * c)) / 65536.0;
        return xyz;
    }
    return {nan, nan, nan};
}

void ExpectDisplayP3(const std::vector<std::uint8_t>& profile) {
    const std::pair<const char*, const double*> colorants[] = {
        {"rXYZ", kP3Red}, {"gXYZ", kP3Green}, {"bXYZ", kP3Blue}};
    for (const auto& [signature, expected] : colorants) {
        const auto xyz = ProfileXyz(profile, signature);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(xyz[c], expected[c], 0.0005) << signature << " component " << c;
    }
}

class PhotoReaders : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto missing = MissingPhotoTools(); !missing.empty())
            GTEST_SKIP() << "The fixture tools are missing: " << missing;
    }
    TempFolder folder_;
};

TEST_F(PhotoReaders, EachCaseStandsUprightWithTheReferenceColoursAndItsProfile) {
    for (const auto& photoCase : PhotoCases()) {
        SCOPED_TRACE(photoCase.name);
        const PhotoFixture fixture = MakePhotoFixture(photoCase, folder_.path());
        const auto bytes = ReadBytes(fixture.file);
        EXPECT_EQ(DetectPhotoFormat(bytes).name, photoCase.format);
        DecodedPhoto photo = DecodePhoto(bytes);
        ASSERT_EQ(photo.pixels.width(), photoCase.uprightWidth);
        ASSERT_EQ(photo.pixels.height(), photoCase.uprightHeight);
        const bool colour = photo.pixels.format() == PixelFormat::Bgr24;
        photo.pixels.ToBgr24();
        ASSERT_EQ(fixture.reference.width(), photoCase.uprightWidth) << "the reference differs";
        EXPECT_LE(MaxChannelDifference(photo.pixels, fixture.reference), 3);
        // The red mark is in the top left corner of every upright colour case.
        const std::uint8_t* corner = photo.pixels.row(2) + 3 * 2;
        if (colour) {
            EXPECT_GT(corner[2], 180);
            EXPECT_LT(corner[0], 60);
        }
        if (photoCase.displayP3)
            ExpectDisplayP3(photo.iccProfile);
        else if (photoCase.keepsIccProfile)
            EXPECT_EQ(photo.iccProfile, fixture.sourceProfile);
        else
            EXPECT_TRUE(photo.iccProfile.empty());
        // The orientation is applied; a HEIF's Exif block, which described the turn its
        // properties made, says so itself.
        EXPECT_EQ(photo.orientation, 1);
        if (std::string(photoCase.format) == "HEIF" && !photo.metadata.exif.empty()) {
            EXPECT_EQ(ExifOrientation(photo.metadata.exif), 1);
        }
    }
}

TEST_F(PhotoReaders, DamagedFilesFailWithTheirFormatsWords) {
    for (const char* name : {"alpha16.png", "interlaced.png", "lossy-alpha.webp",
                             "lossless-alpha.webp", "animated.webp", "p3.heic"}) {
        SCOPED_TRACE(name);
        const auto& photoCase = *std::ranges::find_if(
            PhotoCases(), [&](const PhotoCase& c) { return std::string(c.name) == name; });
        const auto bytes = ReadBytes(MakeTruncated(photoCase, folder_.path()));
        try {
            DecodePhoto(bytes);
            ADD_FAILURE() << "decoded half a file";
        } catch (const PictureFormatError& error) {
            EXPECT_EQ(
                std::string(error.what()).rfind(std::string(photoCase.format) + " error: ", 0), 0u)
                << error.what();
        }
    }
}

TEST_F(PhotoReaders, TheSizeLimitRefusesFromTheHeader) {
    for (const auto& photoCase : PhotoCases()) {
        SCOPED_TRACE(photoCase.name);
        const auto bytes = ReadBytes(MakePhotoFixture(photoCase, folder_.path()).file);
        const std::uint64_t pixels = std::uint64_t(kSourceWidth) * kSourceHeight;
        try {
            DecodePhoto(bytes, {PhotoLimits{pixels - 1}});
            ADD_FAILURE() << "no limit";
        } catch (const PictureTooLarge& error) {
            EXPECT_EQ(error.pixels(), pixels);
        }
        EXPECT_NO_THROW(DecodePhoto(bytes, {PhotoLimits{pixels}}));
        fs::remove_all(folder_.path());
        fs::create_directories(folder_.path());
    }
}

// Found by fuzzing: libpng allocates and clears what a chunk's length claims before it
// finds that the file ends, 2 GB for these few bytes.
TEST(PngReader, AChunkLongerThanTheFileIsRefusedBeforeLibpngSeesIt) {
    std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const std::uint8_t header[] = {0, 0, 0,  13, 'I', 'H', 'D', 'R', 0,    0,    0,    24,  0,
                                   0, 0, 16, 8,  2,   0,   0,   0,   0x1B, 0x3C, 0x53, 0x4C};
    file.insert(file.end(), std::begin(header), std::end(header));
    const std::uint8_t huge[] = {0x7F, 0xFF, 0x00, 0x00, 't', 'E', 'X', 't', 'a', 'b'};
    file.insert(file.end(), std::begin(huge), std::end(huge));
    try {
        DecodePng(file);
        ADD_FAILURE();
    } catch (const PictureFormatError& error) {
        EXPECT_STREQ(error.what(), "PNG error: the file ends before the picture does");
    }
}

using Chunk = std::pair<std::string, std::vector<std::uint8_t>>;

// A PNG of one 8-bit RGB pixel with the given chunks before its data.
std::vector<std::uint8_t> OnePixelPng(std::uint8_t level, const std::vector<Chunk>& chunks) {
    std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto add = [&](const std::string& type, const std::vector<std::uint8_t>& data) {
        const auto size = static_cast<std::uint32_t>(data.size());
        for (int shift = 24; shift >= 0; shift -= 8)
            file.push_back(static_cast<std::uint8_t>(size >> shift));
        std::vector<std::uint8_t> body(type.begin(), type.end());
        body.insert(body.end(), data.begin(), data.end());
        file.insert(file.end(), body.begin(), body.end());
        const auto crc =
            static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size())));
        for (int shift = 24; shift >= 0; shift -= 8)
            file.push_back(static_cast<std::uint8_t>(crc >> shift));
    };
    auto compressed = [](const std::vector<std::uint8_t>& data) {
        std::vector<std::uint8_t> out(compressBound(static_cast<uLong>(data.size())));
        uLongf size = static_cast<uLongf>(out.size());
        compress(out.data(), &size, data.data(), static_cast<uLong>(data.size()));
        out.resize(size);
        return out;
    };
    add("IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 0});
    for (const auto& [type, data] : chunks)
        add(type, type == "iCCP" ? [&] {
            std::vector<std::uint8_t> named{'t', 'e', 's', 't', 0, 0};
            const auto packed = compressed(data);
            named.insert(named.end(), packed.begin(), packed.end());
            return named;
        }()
                                 : data);
    add("IDAT", compressed({0, level, level, level}));
    add("IEND", {});
    return file;
}

TEST(PngReader, GammaIsHonouredOnlyWhereNoColourSpaceIsStated) {
    const std::vector<std::uint8_t> linear{0x00, 0x01, 0x86, 0xA0};  // gAMA 1.0
    const std::vector<std::uint8_t> display{0x00, 0x00, 0xB1, 0x8F}; // gAMA 1/2.2
    const auto profile = MakeRgbProfile(kDisplayP3, ToneCurve::Srgb, "P3");
    const struct {
        const char* what;
        std::vector<Chunk> chunks;
        int expected;
    } cases[] = {
        // Linear 128/255 at the 2.2 display gamma: 255 * 0.502^(1/2.2) = 186.5.
        {"gamma 1.0 alone", {{"gAMA", linear}}, 186},
        {"display gamma", {{"gAMA", display}}, 128},
        {"no chunk", {}, 128},
        {"sRGB beside gamma 1.0", {{"gAMA", linear}, {"sRGB", {0}}}, 128},
        {"profile beside gamma 1.0", {{"gAMA", linear}, {"iCCP", profile}}, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedPhoto photo = DecodePng(OnePixelPng(128, c.chunks));
        ASSERT_EQ(photo.pixels.width(), 1);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(photo.pixels.row(0)[channel], c.expected, 1);
    }
    EXPECT_EQ(DecodePng(OnePixelPng(128, {{"iCCP", profile}})).iccProfile, profile);
}

// Found by fuzzing: grids whose canvas libheif allocated at gigabytes for a file of
// 521 bytes, held to the limits by the size the grid states, read where libheif reads it.
TEST(HeifReader, AGridIsHeldToTheLimitsByTheSizeItStates) {
    const struct {
        const char* file;
        std::uint32_t width, height;
    } cases[] = {
        {"grid-larger-than-its-ispe.heic", 26992, 25455}, // the ispe says 24 x 16
        {"grid-read-past-the-end-of-its-idat.heic", 14441, 27759},
        // A version 1 iloc that states an index size: libheif reads no index there.
        {"grid-behind-an-iloc-index-libheif-skips.heic", 26992, 25455},
        // libheif reads the last of two top-level meta boxes.
        {"grid-in-the-last-of-two-meta-boxes.heic", 26742, 25392},
        // Two meta boxes, the second damaged deep inside: libheif keeps the first.
        {"grid-in-a-meta-box-libheif-cannot-read-whole.heic", 28716, 26994},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto file = ReadBytes(fs::path(FUZZ_REGRESSIONS) / "heif_decode_fuzz" / c.file);
        const auto grid = LargestGridSize(file);
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->width, c.width);
        EXPECT_EQ(grid->height, c.height);
        // A grid that is not the primary picture (an alpha plane may be one) counts too.
        auto otherPrimary = file;
        const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
        const auto pitm = text.find("pitm");
        ASSERT_NE(pitm, std::string_view::npos);
        otherPrimary[pitm + 9] = 1; // after the version, the flags and the id's high byte
        const auto stillFound = LargestGridSize(otherPrimary);
        ASSERT_TRUE(stillFound);
        EXPECT_EQ(stillFound->width, c.width);
        try {
            DecodeHeif(file, PhotoLimits{100'000'000});
            ADD_FAILURE();
        } catch (const PictureTooLarge& error) {
            EXPECT_EQ(error.pixels(), std::uint64_t{c.width} * c.height);
        }
    }
}

// Found by fuzzing: libheif 1.15 follows a derived picture's references blindly, into
// an assertion (a null pointer without assertions) or, in a circle, without end.
TEST(HeifReader, DerivedPicturesMadeOfNoPicturesOrOfThemselvesAreRefused) {
    const auto file =
        ReadBytes(fs::path(FUZZ_REGRESSIONS) / "heif_decode_fuzz" /
                  "iden-made-of-an-item-that-is-no-picture.heic"); // iden 2 made of item 1
    EXPECT_EQ(CheckDerivedPictures(file), DerivedPictures::ReferToNoPicture);
    auto circle = file;
    const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
    const auto dimg = text.find("dimg");
    ASSERT_NE(dimg, std::string_view::npos);
    ASSERT_EQ(circle[dimg + 9], 1); // from 2, one item: 1
    circle[dimg + 9] = 2;           // iden 2 made of itself
    EXPECT_EQ(CheckDerivedPictures(circle), DerivedPictures::Circular);
    for (const auto& bytes : {file, circle}) {
        try {
            DecodeHeif(bytes);
            ADD_FAILURE() << "decoded";
        } catch (const PictureFormatError& error) {
            EXPECT_NE(std::string(error.what()).find("HEIF error: the picture data is damaged"),
                      std::string::npos)
                << error.what();
        }
    }
    // A sound grid file stays sound.
    const auto grid = ReadBytes(fs::path(FUZZ_REGRESSIONS) / "heif_decode_fuzz" /
                                "grid-larger-than-its-ispe.heic");
    EXPECT_EQ(CheckDerivedPictures(grid), DerivedPictures::Sound);
}

TEST(PhotoFormat, ContentDecidesAndUnreadFormatsAreNamed) {
    const struct {
        std::string start;
        PhotoFormat format;
        const char* text; // NotSupportedText, or the name
    } cases[] = {
        {"\xFF\xD8\xFF\xE0", PhotoFormat::Jpeg, "JPEG"},
        {"\x89PNG\r\n\x1A\n", PhotoFormat::Png, "PNG"},
        {std::string("RIFF\0\0\0\0WEBPVP8 ", 16), PhotoFormat::WebP, "WebP"},
        {std::string("\0\0\0\x18"
                     "ftypheic\0\0\0\0mif1heic",
                     24),
         PhotoFormat::Heif, "HEIF"},
        {std::string("\0\0\0\x18"
                     "ftypmif1\0\0\0\0mif1heic",
                     24),
         PhotoFormat::Heif, "HEIF"},
        {std::string("\0\0\0\x18"
                     "ftypmsf1\0\0\0\0msf1hevc",
                     24),
         PhotoFormat::Heif, "HEIF"},
        {std::string("\0\0\0\x1C"
                     "ftypavif\0\0\0\0avifmif1miaf",
                     28),
         PhotoFormat::Unsupported, "AVIF pictures are not supported"},
        {std::string("\0\0\0\x18"
                     "ftypmif1\0\0\0\0mif1avif",
                     24),
         PhotoFormat::Unsupported, "AVIF pictures are not supported"},
        {std::string("\0\0\0\x14"
                     "ftypmif1\0\0\0\0mif1",
                     20),
         PhotoFormat::Unsupported, "HEIF (not HEVC-coded) pictures are not supported"},
        {"GIF89a", PhotoFormat::Unsupported, "GIF pictures are not supported"},
        {std::string("II*\0", 4), PhotoFormat::Unsupported, "TIFF pictures are not supported"},
        {"BM", PhotoFormat::Bmp, "BMP"},
        {"hello", PhotoFormat::Unknown, ""},
        {"", PhotoFormat::Unknown, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto detected = DetectPhotoFormat(
            std::span(reinterpret_cast<const std::uint8_t*>(c.start.data()), c.start.size()));
        EXPECT_EQ(detected.format, c.format);
        EXPECT_EQ(c.format == PhotoFormat::Unsupported ? NotSupportedText(detected) : detected.name,
                  c.text);
    }
}

TEST(LoadPhoto, UnreadFormatsFailWithTheirNameAndJpegsStayBytes) {
    TempFolder folder;
    WriteBytes(folder / "moving.gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0});
    try {
        LoadPhoto(folder / "moving.gif");
        ADD_FAILURE();
    } catch (const PictureFormatError& error) {
        EXPECT_STREQ(error.what(), "GIF pictures are not supported");
    }
    const auto jpeg = MakeJpegStream(RampBitmap(20, 10));
    WriteBytes(folder / "photo.jpeg", jpeg);
    const JpegPicture picture = LoadPhoto(folder / "photo.jpeg");
    EXPECT_TRUE(std::ranges::equal(picture.fileBytes(), jpeg));
}

} // namespace
