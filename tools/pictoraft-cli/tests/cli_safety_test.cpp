// Command lines that would lose photos or the machine's memory are refused.
#include "tools/pictoraft-cli/tests/cli_run.h"

#include "pictoraft/picture/jpeg_codec.h"
#include "pictoraft/picture/tests/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pictoraft::cli {
namespace {

namespace fs = std::filesystem;
using pictoraft::test_support::MakeJpegStream;
using pictoraft::test_support::RampBitmap;
using pictoraft::test_support::ReadBytes;
using pictoraft::test_support::TempFolder;
using pictoraft::test_support::WriteBytes;
using test_run::FileText;
using test_run::Has;
using test_run::RunCapturing;

TEST(CliSafety, WithoutADestinationNothingIsTouched) {
    TempFolder folder;
    const auto photo = MakeJpegStream(RampBitmap(120, 80));
    WriteBytes(folder / "photo.jpg", photo);
    for (const auto& command : {std::vector<std::string>{"resize", FileText(folder / "photo.jpg")},
                                {"rotate", "--left", FileText(folder / "photo.jpg")},
                                {"sharpen", FileText(folder / "photo.jpg")}}) {
        const auto result = RunCapturing(command);
        EXPECT_EQ(result.status, 2) << command[0];
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_TRUE(Has(result.err, "--in-place") && Has(result.err, "--out")) << result.err;
    }
    EXPECT_EQ(ReadBytes(folder / "photo.jpg"), photo);
    EXPECT_EQ(RunCapturing({"resize", "--size", "60", "--in-place", FileText(folder / "photo.jpg")})
                  .status,
              0);
    EXPECT_EQ(ReadJpegHeader(ReadBytes(folder / "photo.jpg")).width, 60);
}

TEST(CliSafety, TwoInputsForOneResultAreRefusedBeforeAnyWork) {
    TempFolder folder;
    fs::create_directories(folder / "a");
    fs::create_directories(folder / "b");
    WriteBytes(folder / "a" / "p.jpg", MakeJpegStream(RampBitmap(120, 80)));
    WriteBytes(folder / "b" / "p.jpg", MakeJpegStream(RampBitmap(80, 120)));
    WriteBytes(folder / "other.jpg", MakeJpegStream(RampBitmap(90, 90)));

    const auto result =
        RunCapturing({"resize", "--size", "40", "--jobs", "2", "--out", FileText(folder / "out"),
                      FileText(folder / "other.jpg"), FileText(folder / "a" / "p.jpg"),
                      FileText(folder / "b" / "p.jpg")});
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(Has(result.err, FileText(folder / "a" / "p.jpg")) &&
                Has(result.err, FileText(folder / "b" / "p.jpg")))
        << result.err;
    EXPECT_FALSE(fs::exists(folder / "out")) << "work started";

    // The same file twice in place would be worked on by two threads at once.
    EXPECT_EQ(RunCapturing({"rotate", "--left", "--in-place", FileText(folder / "other.jpg"),
                            FileText(folder / "." / "other.jpg")})
                  .status,
              2);
}

TEST(CliSafety, AResultNeverReplacesAnInputWhateverTheOptions) {
    TempFolder folder;
    fs::create_directories(folder / "out");
    const auto a = MakeJpegStream(RampBitmap(120, 80));
    const auto as = MakeJpegStream(RampBitmap(80, 120));
    WriteBytes(folder / "a.jpg", a);
    WriteBytes(folder / "a-s.jpg", as);
    WriteBytes(folder / "out" / "a.jpg", as);
    const std::vector<std::vector<std::string>> commands = {
        // a.jpg's result is a-s.jpg, the other input, read after it would be replaced
        {"resize", "--size", "40", "--suffix", "-s", "--overwrite", FileText(folder / "a.jpg"),
         FileText(folder / "a-s.jpg")},
        {"resize", "--size", "40", "--suffix", "-s", "--overwrite", "--jobs", "1",
         FileText(folder / "a-s.jpg"), FileText(folder / "a.jpg")},
        // a.jpg's result is out/a.jpg, the other input
        {"rotate", "--left", "--out", FileText(folder / "out"), "--overwrite",
         FileText(folder / "a.jpg"), FileText(folder / "out" / "a.jpg")},
        // a result written over its own input is --in-place's work
        {"sharpen", "-o", FileText(folder / "a.jpg"), "--overwrite", FileText(folder / "a.jpg")},
        {"resize", "--size", "40", "--out", FileText(folder.path()), "--overwrite",
         FileText(folder / "a.jpg")},
    };
    for (const auto& command : commands) {
        const auto result = RunCapturing(command);
        EXPECT_EQ(result.status, 2) << command[0] << " " << command[4] << "\n" << result.err;
        EXPECT_TRUE(Has(result.err, "would be written over")) << result.err;
    }
    EXPECT_EQ(ReadBytes(folder / "a.jpg"), a);
    EXPECT_EQ(ReadBytes(folder / "a-s.jpg"), as);
    EXPECT_EQ(ReadBytes(folder / "out" / "a.jpg"), as);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 3);
}

// The help promises it on every system: Windows' own rename refuses a read-only file,
// Wine's does not.
TEST(CliSafety, ReadOnlyFilesAreRefusedInPlace) {
    TempFolder folder;
    const auto photo = MakeJpegStream(RampBitmap(120, 80));
    WriteBytes(folder / "locked.jpg", photo);
    fs::permissions(folder / "locked.jpg", fs::perms::all, fs::perm_options::remove);
    fs::permissions(folder / "locked.jpg", fs::perms::owner_read, fs::perm_options::add);
    const auto result =
        RunCapturing({"rotate", "--right", "--in-place", FileText(folder / "locked.jpg")});
    fs::permissions(folder / "locked.jpg", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(Has(result.err, "locked.jpg")) << result.err;
    EXPECT_EQ(ReadBytes(folder / "locked.jpg"), photo);
}

TEST(CliSafety, PicturesAboveThePixelLimitFailBeforeDecoding) {
    TempFolder folder;
    // A few hundred bytes claiming 65500 x 65500 pixels.
    auto bomb = MakeJpegStream(RampBitmap(16, 16));
    for (std::size_t i = 0; i + 8 < bomb.size(); ++i)
        if (bomb[i] == 0xFF && bomb[i + 1] == 0xC0) {
            bomb[i + 5] = bomb[i + 7] = 0xFF;
            bomb[i + 6] = bomb[i + 8] = 0xDC;
            break;
        }
    ASSERT_EQ(ReadJpegHeader(bomb).width, 65500);
    WriteBytes(folder / "bomb.jpg", bomb);
    WriteBytes(folder / "photo.jpg", MakeJpegStream(RampBitmap(120, 80)));

    auto result = RunCapturing({"resize", "--size", "640", "--out", FileText(folder / "out"),
                                FileText(folder / "bomb.jpg"), FileText(folder / "photo.jpg")});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(Has(result.err, "bomb.jpg: ") && Has(result.err, "--max-pixels")) << result.err;
    EXPECT_FALSE(fs::exists(folder / "out" / "bomb.jpg"));
    EXPECT_TRUE(fs::exists(folder / "out" / "photo.jpg"));

    result = RunCapturing({"rotate", "--right", "--max-pixels", "9000", "--out",
                           FileText(folder / "small"), FileText(folder / "photo.jpg")});
    EXPECT_EQ(result.status, 1) << "9600 pixels";
    result = RunCapturing({"rotate", "--right", "--max-pixels", "9600", "--out",
                           FileText(folder / "small"), FileText(folder / "photo.jpg")});
    EXPECT_EQ(result.status, 0) << result.err;
}

} // namespace
} // namespace pictoraft::cli
