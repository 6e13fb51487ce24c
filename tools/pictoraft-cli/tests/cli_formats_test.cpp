// PNG, WebP and HEIF sources through the whole command line, on fixtures made by
// Debian's tools at test time: each becomes an upright JPEG named .jpg, with the
// reference decoders' colours and its profile; a file that cannot be read fails with
// its name and format and leaves nothing behind.
#include "tools/pictoraft-cli/tests/cli_run.h"

#include "pictoraft/batch/resize_step.h"
#include "pictoraft/picture/jpeg_codec.h"
#include "pictoraft/picture/tests/fixtures.h"
#include "pictoraft/picture/tests/photo_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pictoraft::cli {
namespace {

namespace fs = std::filesystem;
using namespace pictoraft::test_support;
using test_run::FileText;
using test_run::Has;
using test_run::RunCapturing;

class CliFormats : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto missing = MissingPhotoTools(); !missing.empty())
            GTEST_SKIP() << "The fixture tools are missing: " << missing;
    }
    std::size_t FilesIn(const fs::path& folder) const {
        if (!fs::exists(folder)) return 0;
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
    }
    TempFolder folder_;
};

TEST_F(CliFormats, EachFormatBecomesAnUprightJpegWithTheReferenceColoursAndProfile) {
    for (const auto& photoCase : PhotoCases()) {
        SCOPED_TRACE(photoCase.name);
        const PhotoFixture fixture = MakePhotoFixture(photoCase, folder_.path());
        const fs::path jpegName = fs::path(photoCase.name).stem().string() + ".jpg";

        // Full size: nothing to resize, yet a JPEG is written rather than the bytes copied.
        // The details kept too, so that a viewer reading the result's orientation would
        // not turn the upright pixels again.
        auto run = RunCapturing({"resize", "--size", "0", "--metadata", "all", "--out",
                                 FileText(folder_ / "full"), FileText(fixture.file)});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(Has(run.out, "1 done, 0 copied unchanged")) << run.out;
        const auto full = ReadBytes(folder_.path() / "full" / jpegName);
        const JpegHeader fullHeader = ReadJpegHeader(full);
        EXPECT_EQ(fullHeader.orientation, 1);
        const std::string name = photoCase.name;
        if (name.starts_with("exif") || name == "rotated.heic") {
            EXPECT_FALSE(fullHeader.metadata.exif.empty()) << "the details were lost";
        }
        Bitmap decoded = DecodeJpeg(full);
        ASSERT_EQ(decoded.width(), photoCase.uprightWidth);
        ASSERT_EQ(decoded.height(), photoCase.uprightHeight);
        decoded.ToBgr24();
        // Quality 90 costs a level or two on average; a turned or wrong-coloured picture
        // costs tens.
        EXPECT_LT(MeanChannelDifference(decoded, fixture.reference), 2.5);
        const auto profile = IccProfileOf(full);
        if (photoCase.displayP3)
            EXPECT_TRUE(IsRgbProfile(profile));
        else if (photoCase.keepsIccProfile)
            EXPECT_EQ(profile, fixture.sourceProfile);
        else
            EXPECT_TRUE(profile.empty());

        // Small enough for a still WebP to be decoded at a reduced size (twice the
        // result's); the plan still comes from the full sides, the colours stay.
        run = RunCapturing({"resize", "--size", "40", "--no-sharpen", "--out",
                            FileText(folder_ / "small"), FileText(fixture.file)});
        ASSERT_EQ(run.status, 0) << run.err;
        Bitmap small = DecodeJpeg(ReadBytes(folder_.path() / "small" / jpegName));
        ASSERT_EQ(small.width(), 40);
        ASSERT_EQ(small.height(), 27);
        small.ToBgr24();
        Bitmap reference = fixture.reference;
        // JPEG at this size costs two or three levels; a turn or a shifted plan, tens.
        EXPECT_LT(MeanChannelDifference(small, ResizeStep(reference, {40, 27}, 5, false)), 4.0);
        fs::remove_all(folder_.path());
        fs::create_directories(folder_.path());
    }
}

TEST_F(CliFormats, ResultNamesTakeJpgAndOriginalsAreNeverReplaced) {
    const auto& png = PhotoCases()[4];
    ASSERT_STREQ(png.name, "alpha16.png");
    const fs::path source = MakePhotoFixture(png, folder_.path()).file;
    // The content decides, not the name.
    fs::copy_file(source, folder_ / "named-wrongly.jpg");
    const auto original = ReadBytes(source);

    auto run = RunCapturing({"resize", "--size", "40", "--suffix", "-small", FileText(source),
                             FileText(folder_ / "named-wrongly.jpg")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(folder_ / "alpha16-small.jpg"));
    EXPECT_TRUE(fs::exists(folder_ / "named-wrongly-small.jpg"));

    run = RunCapturing(
        {"rotate", "--right", "--out", FileText(folder_ / "turned"), FileText(source)});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadJpegHeader(ReadBytes(folder_ / "turned" / "alpha16.jpg")).width, kSourceHeight);

    // A JPEG in place of a PNG would leave a JPEG under a PNG's name.
    run = RunCapturing({"resize", "--size", "40", "--in-place", FileText(source)});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Has(run.err, FileText(source) + ": --in-place cannot replace a PNG picture"))
        << run.err;
    EXPECT_EQ(ReadBytes(source), original);

    // alpha16.png and alpha16.jpg would both give out/alpha16.jpg.
    WriteBytes(folder_ / "alpha16.jpg", MakeJpegStream(RampBitmap(30, 20)));
    run = RunCapturing({"resize", "--out", FileText(folder_ / "out"), FileText(source),
                        FileText(folder_ / "alpha16.jpg")});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(Has(run.err, "would both be written to")) << run.err;
    EXPECT_FALSE(fs::exists(folder_ / "out"));
}

TEST_F(CliFormats, AJpegNamedJpegKeepsItsName) {
    WriteBytes(folder_ / "photo.jpeg", MakeJpegStream(MarkedSource()));
    const auto run = RunCapturing({"resize", "--size", "48", "--out", FileText(folder_ / "out"),
                                   FileText(folder_ / "photo.jpeg")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadJpegHeader(ReadBytes(folder_ / "out" / "photo.jpeg")).width, 48);
}

TEST_F(CliFormats, UnreadableFilesFailWithNameAndFormatAndLeaveNothing) {
    struct Case {
        fs::path file;
        std::string message;
    };
    std::vector<Case> cases;
    for (const auto& photoCase : PhotoCases()) {
        const std::string name = photoCase.name;
        if (name != "alpha16.png" && name != "lossy-alpha.webp" && name != "animated.webp" &&
            name != "p3.heic" && name != "exif-only.heic")
            continue;
        const fs::path cut = MakeTruncated(photoCase, folder_.path());
        cases.push_back({cut, FileText(cut) + ": " + photoCase.format + " error: "});
    }
    RunTool("/usr/bin/convert " + Quoted(folder_ / "source.png") + " " +
            Quoted(folder_ / "moving.gif"));
    cases.push_back({folder_ / "moving.gif",
                     FileText(folder_ / "moving.gif") + ": GIF pictures are not supported"});
    RunTool("/usr/bin/heif-enc -A -q 60 -o " + Quoted(folder_ / "photo.avif") + " " +
            Quoted(folder_ / "source.png") + " >/dev/null");
    cases.push_back({folder_ / "photo.avif",
                     FileText(folder_ / "photo.avif") + ": AVIF pictures are not supported"});

    std::vector<std::string> arguments{"resize", "--size", "40", "--out",
                                       FileText(folder_ / "out")};
    for (const auto& c : cases)
        arguments.push_back(FileText(c.file));
    const auto run = RunCapturing(arguments);
    EXPECT_EQ(run.status, 1);
    for (const auto& c : cases)
        EXPECT_TRUE(Has(run.err, c.message)) << c.message << "\n" << run.err;
    EXPECT_TRUE(
        Has(run.out, "0 done, 0 copied unchanged, " + std::to_string(cases.size()) + " failed"))
        << run.out;
    EXPECT_EQ(FilesIn(folder_ / "out"), 0u);
}

} // namespace
} // namespace pictoraft::cli
