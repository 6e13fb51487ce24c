// Photos as phones make them: orientation, colour profile, byte budgets, safe names.
#include "tools/pictoraft-cli/file_date.h"
#include "tools/pictoraft-cli/tests/cli_run.h"

#include "pictoraft/batch/resize_step.h"
#include "pictoraft/picture/jpeg_codec.h"
#include "pictoraft/picture/orient.h"
#include "pictoraft/picture/resample.h"
#include "pictoraft/picture/tests/fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

namespace pictoraft::cli {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using pictoraft::test_support::ExifPayload;
using pictoraft::test_support::FakeIccProfile;
using pictoraft::test_support::IccProfileOf;
using pictoraft::test_support::MakeJpegStream;
using pictoraft::test_support::MaxChannelDifference;
using pictoraft::test_support::RampBitmap;
using pictoraft::test_support::ReadBytes;
using pictoraft::test_support::StreamKind;
using pictoraft::test_support::TempFolder;
using pictoraft::test_support::WithIccProfile;
using pictoraft::test_support::WriteBytes;
using test_run::FileText;
using test_run::Has;
using test_run::RunCapturing;

JpegHeader HeaderOf(const fs::path& path) {
    return ReadJpegHeader(ReadBytes(path));
}

// Landscape pixels that a phone tags as needing a turn (or a mirror) to stand upright.
Bytes PhonePhoto(int orientation, StreamKind kind = StreamKind::Baseline) {
    return MakeJpegStream(RampBitmap(120, 80), kind, {}, ExifPayload(orientation));
}

TEST(CliOrientation, EveryOrientationComesOutUprightOnEveryPath) {
    TempFolder folder;
    for (const char* filter : {"lanczos3", "none"}) {
        for (int orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE(std::string(filter) + " " + std::to_string(orientation));
            const Bytes photo = PhonePhoto(orientation);
            WriteBytes(folder / "phone.jpg", photo);
            const auto result =
                RunCapturing({"resize", "--size", "60", "--filter", filter, "--overwrite", "--out",
                              FileText(folder / "out"), FileText(folder / "phone.jpg")});
            ASSERT_EQ(result.status, 0) << result.err;
            const Bytes made = ReadBytes(folder / "out" / "phone.jpg");
            const bool swaps = orientation >= 5;
            EXPECT_EQ(ReadJpegHeader(made).width, swaps ? 40 : 60);
            EXPECT_EQ(ReadJpegHeader(made).height, swaps ? 60 : 40);
            EXPECT_EQ(ReadJpegHeader(made).orientation, 1) << "no tag in a new stream";

            // Against the worker's way: the whole picture turned, then resized.
            Bitmap upright = DecodeJpeg(photo);
            OrientBitmap(upright, orientation);
            const int filterIndex = std::string(filter) == "none" ? kFilterNone : kFilterLanczos3;
            const Bitmap reference =
                ResizeStep(upright, {swaps ? 40 : 60, swaps ? 60 : 40}, filterIndex, true);
            // Resampling before turning rounds a little differently (and with the sides
            // swapped runs the passes in the other order); a wrong turn differs by far more.
            EXPECT_LE(
                MaxChannelDifference(DecodeJpeg(made), DecodeJpeg(EncodeJpeg(reference, false))),
                orientation == 1 ? 0 : 8);
        }
    }
}

TEST(CliOrientation, ExactSizesMeanUprightSidesAndKeepOrientationGivesTheOldPixels) {
    TempFolder folder;
    WriteBytes(folder / "phone.jpg", PhonePhoto(6, StreamKind::Progressive));
    ASSERT_EQ(RunCapturing({"resize", "--to", "30x50", "--out", FileText(folder / "a"),
                            FileText(folder / "phone.jpg")})
                  .status,
              0);
    EXPECT_EQ(HeaderOf(folder / "a" / "phone.jpg").width, 30);
    EXPECT_EQ(HeaderOf(folder / "a" / "phone.jpg").height, 50);

    ASSERT_EQ(RunCapturing({"resize", "--size", "60", "--keep-orientation", "--out",
                            FileText(folder / "b"), FileText(folder / "phone.jpg")})
                  .status,
              0);
    EXPECT_EQ(HeaderOf(folder / "b" / "phone.jpg").width, 60);

    ASSERT_EQ(RunCapturing({"rotate", "--right", "--out", FileText(folder / "c"),
                            FileText(folder / "phone.jpg")})
                  .status,
              0);
    EXPECT_EQ(HeaderOf(folder / "c" / "phone.jpg").width, 120) << "upright, then turned";

    // A picture that fits stays a byte copy, tag and all.
    ASSERT_EQ(RunCapturing({"resize", "--size", "500", "--out", FileText(folder / "d"),
                            FileText(folder / "phone.jpg")})
                  .status,
              0);
    EXPECT_EQ(ReadBytes(folder / "d" / "phone.jpg"), ReadBytes(folder / "phone.jpg"));
}

TEST(CliProfile, ResultsCarryTheSourcesColourProfile) {
    TempFolder folder;
    const Bytes profile = FakeIccProfile("RGB ", 3000);
    WriteBytes(folder / "wide.jpg", WithIccProfile(PhonePhoto(1), profile, 1000));
    ASSERT_EQ(RunCapturing({"resize", "--size", "50", "--out", FileText(folder / "out"),
                            FileText(folder / "wide.jpg")})
                  .status,
              0);
    const fs::path result = folder / "out" / "wide.jpg";
    EXPECT_EQ(IccProfileOf(ReadBytes(result)), profile);

    // Read back by an independent tool where it is installed (the native build: the
    // Windows build's shell under Wine cannot start it).
#ifdef _WIN32
    GTEST_SKIP() << "ImageMagick's identify runs in the native build";
#endif
    if (!fs::exists("/usr/bin/identify")) GTEST_SKIP() << "ImageMagick's identify is missing";
    const fs::path listing = folder / "identify.txt";
    const std::string command =
        "/usr/bin/identify -verbose '" + FileText(result) + "' > '" + FileText(listing) + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(listing);
    const std::string report((std::istreambuf_iterator<char>(in)), {});
    EXPECT_TRUE(Has(report, "Profile-icc: 3000 bytes") || Has(report, "icc: 3000 bytes")) << report;
}

// Noise: every quality step and every pixel costs bytes.
Bytes NoisyPhoto(int width, int height, unsigned seed) {
    Bitmap bitmap = RampBitmap(width, height);
    std::mt19937 random(seed);
    for (std::size_t i = 0; i < bitmap.ByteSize(); ++i)
        bitmap.data()[i] = static_cast<std::uint8_t>(bitmap.data()[i] / 2 + random() % 128);
    return MakeJpegStream(bitmap);
}

TEST(CliByteBudget, EachResultFitsOrFailsClearly) {
    TempFolder folder;
    WriteBytes(folder / "a.jpg", NoisyPhoto(400, 300, 1));
    WriteBytes(folder / "b.jpg", NoisyPhoto(300, 400, 2));
    WriteBytes(folder / "small.jpg", MakeJpegStream(RampBitmap(40, 30)));
    const auto probe = RunCapturing(
        {"resize", "--size", "200", "--out", FileText(folder / "q90"), FileText(folder / "a.jpg")});
    ASSERT_EQ(probe.status, 0);
    const auto full = fs::file_size(folder / "q90" / "a.jpg");

    const struct {
        std::uintmax_t budget;
        const char* reported;
    } cases[] = {{full, "quality 90"}, {full * 2 / 3, "quality "}, {full / 5, "reduced to "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.budget);
        const auto result = RunCapturing(
            {"resize", "--size", "200", "--max-bytes", std::to_string(c.budget), "--overwrite",
             "--out", FileText(folder / "fit"), FileText(folder / "a.jpg"),
             FileText(folder / "b.jpg"), FileText(folder / "small.jpg")});
        ASSERT_EQ(result.status, 0) << result.err;
        for (const char* name : {"a.jpg", "b.jpg", "small.jpg"})
            EXPECT_LE(fs::file_size(folder / "fit" / name), c.budget) << name;
        EXPECT_TRUE(Has(result.out, FileText(folder / "a.jpg") + ": ") &&
                    Has(result.out, c.reported))
            << result.out;
        EXPECT_TRUE(Has(result.out, "2 done, 1 copied unchanged, 0 failed")) << result.out;
    }
    EXPECT_LT(HeaderOf(folder / "fit" / "a.jpg").width, 200)
        << "the last budget needs fewer pixels";

    const auto impossible = RunCapturing({"resize", "--max-bytes", "400", "--overwrite", "--out",
                                          FileText(folder / "fit"), FileText(folder / "a.jpg")});
    EXPECT_EQ(impossible.status, 1);
    EXPECT_TRUE(Has(impossible.err, "Does not fit in 400 bytes")) << impossible.err;
    EXPECT_TRUE(Has(impossible.out, "0 done, 0 copied unchanged, 1 failed")) << impossible.out;
}

TEST(CliByteBudget, TotalBudgetIsSharedOverAllFiles) {
    TempFolder folder;
    std::vector<std::string> arguments{
        "resize", "--size", "150",   "--max-total-bytes",     "24000",
        "--jobs", "3",      "--out", FileText(folder / "out")};
    for (const char* name : {"p0.jpg", "p1.jpg", "p2.jpg", "p3.jpg"}) {
        WriteBytes(folder / name, NoisyPhoto(300, 200, static_cast<unsigned>(name[1])));
        arguments.push_back(FileText(folder / name));
    }
    const auto result = RunCapturing(arguments);
    ASSERT_EQ(result.status, 0) << result.err;
    std::uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator(folder / "out"))
        total += entry.file_size();
    EXPECT_LE(total, 24000u);
    EXPECT_GT(total, 12000u) << "the budget was used, not wasted";
    EXPECT_TRUE(Has(result.out, "Total: " + std::to_string(total) + " bytes of the 24000 allowed"))
        << result.out;
}

TEST(CliNames, SuffixWritesBesideAndNothingIsReplacedWithoutOverwrite) {
    TempFolder folder;
    const Bytes photo = MakeJpegStream(RampBitmap(120, 80));
    WriteBytes(folder / "photo.jpg", photo);
    WriteBytes(folder / "other.JPEG", MakeJpegStream(RampBitmap(60, 90)));

    auto result = RunCapturing({"resize", "--size", "60", "--suffix", "-small",
                                FileText(folder / "photo.jpg"), FileText(folder / "other.JPEG")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadBytes(folder / "photo.jpg"), photo);
    EXPECT_EQ(HeaderOf(folder / "photo-small.jpg").width, 60);
    EXPECT_EQ(HeaderOf(folder / "other-small.JPEG").height, 60);
    EXPECT_TRUE(Has(result.out, "2 done, 0 copied unchanged, 0 failed")) << result.out;

    // Run again: the results exist. One of them is replaced by hand to see it survive.
    WriteBytes(folder / "photo-small.jpg", {'m', 'i', 'n', 'e'});
    fs::remove(folder / "other-small.JPEG");
    result = RunCapturing({"resize", "--size", "50", "--suffix", "-small",
                           FileText(folder / "photo.jpg"), FileText(folder / "other.JPEG")});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(Has(result.err, "photo-small.jpg") && Has(result.err, "--overwrite")) << result.err;
    EXPECT_EQ(ReadBytes(folder / "photo-small.jpg"), (Bytes{'m', 'i', 'n', 'e'}));
    EXPECT_EQ(HeaderOf(folder / "other-small.JPEG").height, 50) << "the others go on";
    EXPECT_TRUE(Has(result.out, "1 done, 0 copied unchanged, 1 failed")) << result.out;

    result = RunCapturing({"resize", "--size", "50", "--suffix", "-small", "--overwrite",
                           FileText(folder / "photo.jpg")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(HeaderOf(folder / "photo-small.jpg").width, 50);

    // A second run over the folder, its own results included: photo.jpg's result would
    // be written over a named input, so nothing is done, whatever --overwrite says.
    result = RunCapturing({"resize", "--size", "40", "--suffix", "-small", "--overwrite",
                           FileText(folder / "photo.jpg"), FileText(folder / "photo-small.jpg"),
                           FileText(folder / "other-small.JPEG")});
    EXPECT_EQ(result.status, 2) << result.err;
    EXPECT_TRUE(Has(result.err, "would be written over the input")) << result.err;
    EXPECT_EQ(HeaderOf(folder / "photo-small.jpg").width, 50);
    EXPECT_FALSE(fs::exists(folder / "photo-small-small.jpg"));

    // A former result whose original is not named is skipped with one line; the rest go on.
    result = RunCapturing({"resize", "--size", "40", "--suffix", "-small", "--overwrite",
                           FileText(folder / "photo.jpg"), FileText(folder / "other-small.JPEG")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(fs::exists(folder / "other-small-small.JPEG"));
    EXPECT_TRUE(Has(result.out, "Skipped 1 input already ending in -small: ")) << result.out;
    EXPECT_TRUE(Has(result.out, "1 done, 0 copied unchanged, 0 failed")) << result.out;
    result = RunCapturing(
        {"resize", "--size", "40", "--suffix", "-small", FileText(folder / "photo-small.jpg")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(Has(result.out, "Skipped 1 input already ending in -small: ")) << result.out;

    // --out and -o refuse alike; a copy that fits too.
    WriteBytes(folder / "taken.jpg", {'x'});
    EXPECT_EQ(RunCapturing({"resize", "--size", "0", "-o", FileText(folder / "taken.jpg"),
                            FileText(folder / "photo.jpg")})
                  .status,
              1);
    EXPECT_EQ(ReadBytes(folder / "taken.jpg"), Bytes{'x'});
}

TEST(CliNames, KeepDateGivesTheSourcesTime) {
    TempFolder folder;
    WriteBytes(folder / "old.jpg", MakeJpegStream(RampBitmap(120, 80)));
    const auto then = fs::last_write_time(folder / "old.jpg") - std::chrono::hours(24 * 400);
    fs::last_write_time(folder / "old.jpg", then);
    ASSERT_EQ(RunCapturing({"resize", "--size", "60", "--keep-date", "--out",
                            FileText(folder / "out"), FileText(folder / "old.jpg")})
                  .status,
              0);
    EXPECT_EQ(fs::last_write_time(folder / "out" / "old.jpg"), then);
    ASSERT_EQ(RunCapturing(
                  {"rotate", "--left", "--keep-date", "--in-place", FileText(folder / "old.jpg")})
                  .status,
              0);
    EXPECT_EQ(fs::last_write_time(folder / "old.jpg"), then);
    ASSERT_EQ(RunCapturing({"rotate", "--left", "--in-place", FileText(folder / "old.jpg")}).status,
              0);
    EXPECT_NE(fs::last_write_time(folder / "old.jpg"), then);
}

// The standard library's file clock ends in 2262; a camera with a wrong clock does not.
TEST(CliNames, KeepDateKeepsADateAfter2262) {
    TempFolder folder;
    WriteBytes(folder / "future.jpg", MakeJpegStream(RampBitmap(120, 80)));
    const FileDate year2300{10'413'792'000, 0}; // 2300-01-01 00:00 UTC
    SetFileDate(folder / "future.jpg", year2300);
    ASSERT_EQ(ReadFileDate(folder / "future.jpg"), year2300);
    const auto result = RunCapturing({"resize", "--size", "60", "--keep-date", "--out",
                                      FileText(folder / "out"), FileText(folder / "future.jpg")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadFileDate(folder / "out" / "future.jpg"), year2300);
}

} // namespace
} // namespace pictoraft::cli
