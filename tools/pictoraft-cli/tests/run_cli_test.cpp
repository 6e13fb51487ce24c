#include "tools/pictoraft-cli/run_cli.h"

#include "pictoraft/batch/resize_step.h"
#include "pictoraft/picture/bmp_codec.h"
#include "pictoraft/picture/jpeg_codec.h"
#include "pictoraft/picture/tests/fixtures.h"

#include <gtest/gtest.h>

#include <sstream>

namespace pictoraft::cli {
namespace {

using pictoraft::test_support::MakeJpegStream;
using pictoraft::test_support::RampBitmap;
using pictoraft::test_support::ReadBytes;
using pictoraft::test_support::StreamKind;
using pictoraft::test_support::TempFolder;
using pictoraft::test_support::WriteBytes;

struct Run {
    int status;
    std::string out;
    std::string err;
};

Run RunCapturing(std::vector<std::string> arguments) {
    std::ostringstream out, err;
    const int status = RunCli(arguments, out, err, false);
    return {status, out.str(), err.str()};
}

std::string FileText(const std::filesystem::path& path) {
    const auto u8 = path.u8string();
    return std::string(u8.begin(), u8.end());
}

JpegHeader JpegHeaderOf(const std::filesystem::path& path) {
    return ReadJpegHeader(ReadBytes(path));
}

class CliRun : public ::testing::Test {
protected:
    void SetUp() override {
        WriteBytes(folder / "wide.jpg",
                   MakeJpegStream(RampBitmap(120, 80), StreamKind::Progressive));
        WriteBytes(folder / "small.jpg",
                   MakeJpegStream(RampBitmap(30, 20), StreamKind::Baseline, "kept"));
        WriteBytes(folder / "tall.bmp", EncodeBmp(RampBitmap(40, 90)));
        WriteBytes(folder / "junk.jpg", {'j', 'u', 'n', 'k'});
    }
    std::string at(const std::string& name) { return FileText(folder / name); }
    TempFolder folder;
};

TEST_F(CliRun, HelpDocumentsEveryCommandAndOption) {
    const auto help = RunCapturing({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* word : {"resize",
                             "rotate",
                             "sharpen",
                             "--size",
                             "--to",
                             "--filter",
                             "lanczos3",
                             "--no-sharpen",
                             "--jobs",
                             "--out",
                             "-o",
                             "--left",
                             "--right",
                             "Exit status",
                             "--in-place",
                             "--suffix",
                             "--overwrite",
                             "--keep-date",
                             "--keep-orientation",
                             "--max-pixels",
                             "--max-bytes",
                             "--max-total-bytes",
                             "--metadata none|safe|all",
                             "none (default)",
                             "left as\n                they are"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

TEST_F(CliRun, ResizeFollowsTheWorkerRules) {
    const auto small = ReadBytes(folder / "small.jpg");
    const auto result = RunCapturing({"resize", "--size", "60", "--out", at("out"), at("wide.jpg"),
                                      at("small.jpg"), at("tall.bmp")});
    EXPECT_EQ(result.status, 0) << result.err;
    const auto wide = JpegHeaderOf(folder / "out" / "wide.jpg");
    EXPECT_EQ(wide.width, 60);
    EXPECT_EQ(wide.height, 40);
    EXPECT_TRUE(wide.progressive);
    EXPECT_EQ(ReadBytes(folder / "out" / "small.jpg"), small) << "a picture that fits is copied";
    const Bitmap tall = DecodeBmp(ReadBytes(folder / "out" / "tall.bmp"));
    EXPECT_EQ(tall.width(), 27); // 40 * 60 / 90 = 26.67
    EXPECT_EQ(tall.height(), 60);
}

// The CLI streams JPEG rows through the resampler; the result must be the bytes the
// worker pipeline gives: decode, resize step, encode.
TEST_F(CliRun, StreamedResizeGivesTheWorkerPipelinesBytes) {
    const struct {
        StreamKind kind;
        const char* filter;
        int filterIndex;
    } cases[] = {
        {StreamKind::Progressive, "lanczos3", 6},
        {StreamKind::Baseline, "b-spline", 5},
        {StreamKind::Gray, "mitchell", 7},
        {StreamKind::CmykAdobe, "box", 1},
    };
    for (const auto& c : cases) {
        const auto source = MakeJpegStream(RampBitmap(97, 45), c.kind);
        WriteBytes(folder / "in.jpg", source);
        const auto result = RunCapturing({"resize", "--size", "40", "--filter", c.filter,
                                          "--overwrite", "--out", at("out"), at("in.jpg")});
        ASSERT_EQ(result.status, 0) << c.filter << ": " << result.err;

        Bitmap decoded = DecodeJpeg(source);
        const Bitmap resized = ResizeStep(decoded, {40, 19}, c.filterIndex, true);
        const bool progressive = ReadJpegHeader(source).progressive;
        EXPECT_EQ(ReadBytes(folder / "out" / "in.jpg"), EncodeJpeg(resized, progressive))
            << c.filter;
    }
}

TEST_F(CliRun, ResizeToAnExactSizeInPlaceWithEveryFilter) {
    for (const char* filter :
         {"none", "box", "triangle", "hermite", "bell", "b-spline", "lanczos3", "mitchell"}) {
        WriteBytes(folder / "in.jpg", MakeJpegStream(RampBitmap(50, 50)));
        const auto result = RunCapturing(
            {"resize", "--to", "70x20", "--filter", filter, "--in-place", at("in.jpg")});
        EXPECT_EQ(result.status, 0) << filter << ": " << result.err;
        const auto header = JpegHeaderOf(folder / "in.jpg");
        EXPECT_EQ(header.width, 70);
        EXPECT_EQ(header.height, 20);
    }
}

TEST_F(CliRun, OutputFileFormatFollowsItsExtension) {
    EXPECT_EQ(RunCapturing({"rotate", "--right", "-o", at("turned.bmp"), at("wide.jpg")}).status,
              0);
    const Bitmap turned = DecodeBmp(ReadBytes(folder / "turned.bmp"));
    EXPECT_EQ(turned.width(), 80);
    EXPECT_EQ(turned.height(), 120);

    EXPECT_EQ(RunCapturing({"sharpen", "-o", at("sharp.JPG"), at("tall.bmp")}).status, 0);
    EXPECT_EQ(JpegHeaderOf(folder / "sharp.JPG").width, 40);

    EXPECT_EQ(RunCapturing({"resize", "--size", "0", "-o", at("copy.jpg"), at("tall.bmp")}).status,
              0);
    EXPECT_EQ(JpegHeaderOf(folder / "copy.jpg").height, 90);
}

TEST_F(CliRun, FailuresAreReportedPerFileAndTheOthersGoOn) {
    const auto junk = ReadBytes(folder / "junk.jpg");
    WriteBytes(folder / "empty.jpg", {});
    std::vector<std::uint8_t> liar = EncodeBmp(RampBitmap(4, 4));
    liar[18] = 0xFF; // width 255 with 4 pixels' data
    WriteBytes(folder / "liar.bmp", liar);

    const auto result =
        RunCapturing({"rotate", "--left", "--jobs", "3", "--in-place", at("junk.jpg"),
                      at("wide.jpg"), at("empty.jpg"), at("missing.jpg"), at("liar.bmp")});
    EXPECT_EQ(result.status, 1);
    for (const char* name : {"junk.jpg", "empty.jpg", "missing.jpg", "liar.bmp"})
        EXPECT_NE(result.err.find(at(name) + ": "), std::string::npos) << name << "\n"
                                                                       << result.err;
    EXPECT_NE(result.err.find("JPEG error #"), std::string::npos);
    EXPECT_NE(result.err.find("Cannot open file"), std::string::npos);
    EXPECT_EQ(result.err.find("wide.jpg"), std::string::npos);
    EXPECT_EQ(JpegHeaderOf(folder / "wide.jpg").width, 80) << "the good file was turned";
    EXPECT_EQ(ReadBytes(folder / "junk.jpg"), junk);
    EXPECT_EQ(ReadBytes(folder / "liar.bmp"), liar);
}

TEST_F(CliRun, SideOfZeroPixelsAndTinySharpenedResultsFail) {
    WriteBytes(folder / "strip.jpg", MakeJpegStream(RampBitmap(600, 1)));
    const auto strip = ReadBytes(folder / "strip.jpg");
    EXPECT_EQ(RunCapturing({"resize", "--size", "100", "--in-place", at("strip.jpg")}).status, 1);
    EXPECT_EQ(RunCapturing({"resize", "--to", "2x2", "--in-place", at("strip.jpg")}).status, 1);
    EXPECT_EQ(ReadBytes(folder / "strip.jpg"), strip);
    EXPECT_EQ(RunCapturing({"resize", "--to", "2x2", "--no-sharpen", "--in-place", at("strip.jpg")})
                  .status,
              0);
}

TEST_F(CliRun, BadCommandLineIsStatusTwo) {
    const auto result = RunCapturing({"resize", "--size", "big", "--in-place", at("wide.jpg")});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("--size"), std::string::npos);
}

} // namespace
} // namespace pictoraft::cli
