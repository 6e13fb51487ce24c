#include "tools/pictoraft-cli/options.h"

#include <gtest/gtest.h>

namespace pictoraft::cli {
namespace {

using Arguments = std::vector<std::string>;

TEST(CliOptions, ReadsEveryOption) {
    const auto defaults = ParseOptions({"resize", "a.jpg", "--in-place"});
    EXPECT_EQ(defaults.command, Command::Resize);
    EXPECT_EQ(defaults.targetSize, 400);
    EXPECT_EQ(defaults.filterIndex, 5);
    EXPECT_TRUE(defaults.sharpen);
    EXPECT_EQ(defaults.files.size(), 1u);

    const auto all = ParseOptions({"resize", "--to", "30x20", "--filter", "Lanczos3",
                                   "--no-sharpen", "--jobs", "3", "--out", "dir", "a", "b"});
    EXPECT_EQ(all.exactSize, (PictureSize{30, 20}));
    EXPECT_EQ(all.filterIndex, 6);
    EXPECT_FALSE(all.sharpen);
    EXPECT_EQ(all.jobs, 3u);
    EXPECT_EQ(all.outputFolder, std::filesystem::path("dir"));
    EXPECT_EQ(all.files.size(), 2u);
    EXPECT_EQ(defaults.maxPixels, 300'000'000u);
    EXPECT_FALSE(defaults.maxBytes);

    const auto more = ParseOptions({"resize", "--suffix", "-small", "--overwrite", "--keep-date",
                                    "--keep-orientation", "--max-pixels", "5000000000",
                                    "--max-bytes", "150000", "--max-total-bytes", "10000000", "a"});
    EXPECT_EQ(more.suffix, "-small");
    EXPECT_TRUE(more.overwrite && more.keepDate && more.keepOrientation);
    EXPECT_EQ(more.maxPixels, 5'000'000'000u);
    EXPECT_EQ(more.maxBytes, 150'000u);
    EXPECT_EQ(more.maxTotalBytes, 10'000'000u);

    EXPECT_EQ(ParseOptions({"resize", "--filter", "none", "x", "--in-place"}).filterIndex, 0);
    EXPECT_EQ(ParseOptions({"resize", "--filter", "b-spline", "x", "--in-place"}).filterIndex, 5);
    EXPECT_EQ(ParseOptions({"resize", "--size", "0", "x", "--in-place"}).targetSize, 0);
    EXPECT_EQ(ParseOptions({"rotate", "--left", "x", "--in-place"}).command, Command::RotateLeft);
    EXPECT_EQ(ParseOptions({"rotate", "x", "--right", "--in-place"}).command, Command::RotateRight);
    EXPECT_EQ(ParseOptions({"sharpen", "-o", "y.BMP", "x"}).outputFile,
              std::filesystem::path("y.BMP"));
    EXPECT_EQ(ParseOptions({"sharpen", "--in-place", "--", "--odd-name"}).files.front(),
              std::filesystem::path("--odd-name"));
    EXPECT_EQ(defaults.metadata, MetadataMode::None);
    EXPECT_EQ(ParseOptions({"rotate", "--left", "--metadata", "safe", "x", "--in-place"}).metadata,
              MetadataMode::Safe);
    EXPECT_EQ(ParseOptions({"resize", "--metadata", "all", "x", "--in-place"}).metadata,
              MetadataMode::All);
    EXPECT_EQ(ParseOptions({}).command, Command::Help);
    EXPECT_EQ(ParseOptions({"resize", "--help"}).command, Command::Help);
}

TEST(CliOptions, RefusesBadCommandLines) {
    const Arguments bad[] = {
        {"shrink", "a"},
        {"resize"},
        {"resize", "--in-place", "--size", "-1", "a"},
        {"resize", "--in-place", "--size", "12px", "a"},
        {"resize", "--in-place", "--size"},
        {"resize", "--in-place", "--to", "30", "a"},
        {"resize", "--in-place", "--to", "0x5", "a"},
        {"resize", "--in-place", "--size", "30", "--to", "3x3", "a"},
        {"resize", "--in-place", "--filter", "gaussian", "a"},
        {"resize", "--in-place", "--jobs", "0", "a"},
        {"resize", "-o", "out.png", "a"},
        {"resize", "-o", "out.jpg", "a", "b"},
        {"resize", "-o", "out.jpg", "--out", "d", "a"},
        {"resize", "--in-place", "--left", "a"},
        {"rotate", "--in-place", "a"},
        {"rotate", "--in-place", "--left", "--size", "3", "a"},
        {"sharpen", "--in-place", "--frobnicate", "a"},
        {"resize", "a.jpg"},
        {"resize", "--in-place", "--out", "d", "a"},
        {"resize", "--suffix", "-s", "-o", "x.jpg", "a"},
        {"resize", "--suffix", "", "a"},
        {"resize", "--suffix", "x/y", "a"},
        {"rotate", "--left", "--max-bytes", "1000", "--in-place", "a"},
        {"resize", "--max-bytes", "0", "--in-place", "a"},
        {"resize", "--max-total-bytes", "lots", "--in-place", "a"},
        {"resize", "--max-pixels", "-5", "--in-place", "a"},
        {"resize", "--metadata", "some", "--in-place", "a"},
        {"resize", "--in-place", "a", "--metadata"},
    };
    for (const auto& arguments : bad) {
        std::string line;
        for (const auto& a : arguments)
            line += a + " ";
        EXPECT_THROW(ParseOptions(arguments), UsageError) << line;
    }
}

} // namespace
} // namespace pictoraft::cli
