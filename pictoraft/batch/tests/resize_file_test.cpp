#include "pictoraft/batch/resize_file.h"

#include "pictoraft/picture/tests/fixtures.h"
#include "pictoraft/picture/jpeg_codec.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pictoraft {
namespace {

using test_support::makeJpegStream;
using test_support::rampBitmap;
using test_support::readBytes;
using test_support::StreamKind;
using test_support::TempFolder;
using test_support::writeBytes;

// Fills the new bitmap with one colour, so tests can see the step ran.
Bitmap plainStep(Bitmap&, PictureSize size) {
    Bitmap result(size.width, size.height);
    std::fill(result.data(), result.data() + result.byteSize(), 90);
    return result;
}

Bitmap failingStep(Bitmap&, PictureSize) { throw std::runtime_error("resampling failed"); }

TEST(ResizePictureFile, CopiesBytesWhenNoResizeIsNeeded) {
    TempFolder folder;
    const auto source = makeJpegStream(rampBitmap(64, 48), StreamKind::Baseline, "kept comment");
    writeBytes(folder / "in.jpg", source);
    for (const int target : {0, 64, 100}) {
        resizePictureFile(folder / "in.jpg", folder / "out.jpg", target, failingStep);
        EXPECT_EQ(readBytes(folder / "out.jpg"), source) << target;
    }
    resizePictureFile(folder / "in.jpg", folder / "in.jpg", 0, failingStep);
    EXPECT_EQ(readBytes(folder / "in.jpg"), source);
}

TEST(ResizePictureFile, WritesTheStepsResultAndKeepsProgression) {
    TempFolder folder;
    writeBytes(folder / "in.jpg", makeJpegStream(rampBitmap(64, 48), StreamKind::Progressive));
    resizePictureFile(folder / "in.jpg", folder / "in.jpg", 32, plainStep);
    const auto header = readJpegHeader(readBytes(folder / "in.jpg"));
    EXPECT_EQ(header.width, 32);
    EXPECT_EQ(header.height, 24);
    EXPECT_TRUE(header.progressive);
}

TEST(ResizePictureFile, FailuresWriteNothing) {
    TempFolder folder;
    const auto wide = makeJpegStream(rampBitmap(600, 1));
    writeBytes(folder / "wide.jpg", wide);
    writeBytes(folder / "out.jpg", {1, 2, 3});
    EXPECT_THROW(resizePictureFile(folder / "wide.jpg", folder / "out.jpg", 200, plainStep), ResizeError);
    EXPECT_THROW(resizePictureFile(folder / "wide.jpg", folder / "wide.jpg", 100, failingStep), std::exception);
    EXPECT_EQ(readBytes(folder / "wide.jpg"), wide);
    EXPECT_EQ(readBytes(folder / "out.jpg"), (std::vector<std::uint8_t>{1, 2, 3}));
}

} // namespace
} // namespace pictoraft
