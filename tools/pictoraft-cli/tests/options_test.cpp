#include "tools/pictoraft-cli/options.h"

#include <gtest/gtest.h>

namespace pictoraft::cli {
namespace {

using Arguments = std::vector<std::string>;

TEST(CliOptions, ReadsEveryOption) {
    const auto defaults = ParseOptions({"resize", "a.jpg"});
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

    EXPECT_EQ(ParseOptions({"resize", "--filter", "none", "x"}).filterIndex, 0);
    EXPECT_EQ(ParseOptions({"resize", "--filter", "b-spline", "x"}).filterIndex, 5);
    EXPECT_EQ(ParseOptions({"resize", "--size", "0", "x"}).targetSize, 0);
    EXPECT_EQ(ParseOptions({"rotate", "--left", "x"}).command, Command::RotateLeft);
    EXPECT_EQ(ParseOptions({"rotate", "x", "--right"}).command, Command::RotateRight);
    EXPECT_EQ(ParseOptions({"sharpen", "-o", "y.BMP", "x"}).outputFile,
              std::filesystem::path("y.BMP"));
    EXPECT_EQ(ParseOptions({"sharpen", "--", "--odd-name"}).files.front(),
              std::filesystem::path("--odd-name"));
    EXPECT_EQ(ParseOptions({}).command, Command::Help);
    EXPECT_EQ(ParseOptions({"resize", "--help"}).command, Command::Help);
}

TEST(CliOptions, RefusesBadCommandLines) {
    const Arguments bad[] = {
        {"shrink", "a"},
        {"resize"},
        {"resize", "--size", "-1", "a"},
        {"resize", "--size", "12px", "a"},
        {"resize", "--size"},
        {"resize", "--to", "30", "a"},
        {"resize", "--to", "0x5", "a"},
        {"resize", "--size", "30", "--to", "3x3", "a"},
        {"resize", "--filter", "gaussian", "a"},
        {"resize", "--jobs", "0", "a"},
        {"resize", "-o", "out.png", "a"},
        {"resize", "-o", "out.jpg", "a", "b"},
        {"resize", "-o", "out.jpg", "--out", "d", "a"},
        {"resize", "--left", "a"},
        {"rotate", "a"},
        {"rotate", "--left", "--size", "3", "a"},
        {"sharpen", "--frobnicate", "a"},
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
