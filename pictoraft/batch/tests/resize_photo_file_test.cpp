// The workers' path for PNG, WebP and HEIF sources: always a JPEG, upright, with the
// profile, also when the size stays; a stop or a damaged file writes nothing.
#include "pictoraft/batch/resize_file.h"

#include "pictoraft/picture/jpeg_codec.h"
#include "pictoraft/picture/tests/fixtures.h"
#include "pictoraft/picture/tests/photo_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>

namespace pictoraft {
namespace {

namespace fs = std::filesystem;
using namespace test_support;

TEST(ResizePhotoFile, EveryFormatBecomesAJpegOfTheUprightSize) {
    if (const auto missing = MissingPhotoTools(); !missing.empty())
        GTEST_SKIP() << "The fixture tools are missing: " << missing;
    TempFolder folder;
    for (const auto& photoCase : PhotoCases()) {
        SCOPED_TRACE(photoCase.name);
        const PhotoFixture fixture = MakePhotoFixture(photoCase, folder.path());
        const struct {
            int target;
            int filter;
            int width;
        } sizes[] = {{0, 5, kSourceWidth},
                     {200, 5, kSourceWidth},
                     {48, 5, 48},
                     {48, 0, 48},
                     {30, 5, 30}}; // a still WebP decoded smaller
        for (const auto& size : sizes) {
            SCOPED_TRACE(size.target);
            const fs::path out = folder / "out.jpg";
            ResizePictureFileBanded(fixture.file, out, size.target, [&] {
                return StepChoice{size.filter, true};
            });
            const auto bytes = ReadBytes(out);
            const JpegHeader header = ReadJpegHeader(bytes);
            EXPECT_EQ(header.width, size.width);
            EXPECT_EQ(header.height, size.width * kSourceHeight / kSourceWidth);
            EXPECT_EQ(header.orientation, 1);
            if (photoCase.keepsIccProfile) {
                EXPECT_EQ(header.iccProfile, fixture.sourceProfile);
            }
            fs::remove(out);
        }
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
    }
}

TEST(ResizePhotoFile, DamagedOrStoppedWritesNothing) {
    if (const auto missing = MissingPhotoTools(); !missing.empty())
        GTEST_SKIP() << "The fixture tools are missing: " << missing;
    TempFolder folder;
    const auto& png = PhotoCases()[4];
    const fs::path cut = MakeTruncated(png, folder.path());
    EXPECT_THROW(ResizePictureFileBanded(cut, folder / "out.jpg", 48, [] { return StepChoice{}; }),
                 std::exception);
    EXPECT_FALSE(fs::exists(folder / "out.jpg"));

    const fs::path whole = MakePhotoFixture(png, folder.path()).file;
    std::atomic<bool> stopping{true};
    EXPECT_THROW(ResizePictureFileBanded(
                     whole, folder / "out.jpg", 48, [] { return StepChoice{}; }, true,
                     MetadataMode::None, StopSignal(stopping)),
                 PictureStopped);
    EXPECT_FALSE(fs::exists(folder / "out.jpg"));
}

} // namespace
} // namespace pictoraft
