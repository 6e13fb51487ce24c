#include "pictoraft/batch/resize_file.h"

#include "pictoraft/batch/resize_step.h"
#include "pictoraft/picture/jpeg_codec.h"
#include "pictoraft/picture/resample.h"
#include "pictoraft/picture/tests/fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace pictoraft {
namespace {

using test_support::MakeJpegStream;
using test_support::RampBitmap;
using test_support::ReadBytes;
using test_support::StreamKind;
using test_support::TempFolder;
using test_support::WriteBytes;

// Fills the new bitmap with one colour, so tests can see the step ran.
Bitmap plainStep(Bitmap&, PictureSize size) {
    Bitmap result(size.width, size.height);
    std::fill(result.data(), result.data() + result.ByteSize(), 90);
    return result;
}

Bitmap failingStep(Bitmap&, PictureSize) {
    throw std::runtime_error("resampling failed");
}

TEST(ResizePictureFile, CopiesBytesWhenNoResizeIsNeeded) {
    TempFolder folder;
    const auto source = MakeJpegStream(RampBitmap(64, 48), StreamKind::Baseline, "kept comment");
    WriteBytes(folder / "in.jpg", source);
    for (const int target : {0, 64, 100}) {
        ResizePictureFile(folder / "in.jpg", folder / "out.jpg", target, failingStep);
        EXPECT_EQ(ReadBytes(folder / "out.jpg"), source) << target;
    }
    ResizePictureFile(folder / "in.jpg", folder / "in.jpg", 0, failingStep);
    EXPECT_EQ(ReadBytes(folder / "in.jpg"), source);
}

TEST(ResizePictureFile, WritesTheStepsResultAndKeepsProgression) {
    TempFolder folder;
    WriteBytes(folder / "in.jpg", MakeJpegStream(RampBitmap(64, 48), StreamKind::Progressive));
    ResizePictureFile(folder / "in.jpg", folder / "in.jpg", 32, plainStep);
    const auto header = ReadJpegHeader(ReadBytes(folder / "in.jpg"));
    EXPECT_EQ(header.width, 32);
    EXPECT_EQ(header.height, 24);
    EXPECT_TRUE(header.progressive);
}

// A phone's portrait photo: landscape pixels with orientation 6.
TEST(ResizePictureFile, PortraitPhotoComesOutUprightWithItsProfile) {
    TempFolder folder;
    const auto profile = test_support::FakeIccProfile("RGB ");
    const auto phone = test_support::WithIccProfile(
        MakeJpegStream(RampBitmap(80, 60), StreamKind::Baseline, {}, test_support::ExifPayload(6)),
        profile);
    WriteBytes(folder / "in.jpg", phone);
    PictureSize given;
    auto recordingStep = [&](Bitmap& decoded, PictureSize size) {
        given = {decoded.width(), decoded.height()};
        return plainStep(decoded, size);
    };
    ResizePictureFile(folder / "in.jpg", folder / "out.jpg", 40, recordingStep);
    EXPECT_EQ(given, (PictureSize{60, 80})) << "the step gets the upright picture";
    const auto result = ReadBytes(folder / "out.jpg");
    const auto header = ReadJpegHeader(result);
    EXPECT_EQ(header.width, 30);
    EXPECT_EQ(header.height, 40);
    EXPECT_EQ(header.orientation, 1);
    EXPECT_EQ(test_support::IccProfileOf(result), profile);

    ResizePictureFile(folder / "in.jpg", folder / "old.jpg", 40, recordingStep, false);
    EXPECT_EQ(given, (PictureSize{80, 60})) << "without auto-orientation: the stored pixels";
    EXPECT_EQ(ReadJpegHeader(ReadBytes(folder / "old.jpg")).width, 40);

    // A picture that fits stays a byte copy: the tag travels with it.
    ResizePictureFile(folder / "in.jpg", folder / "copy.jpg", 100, failingStep);
    EXPECT_EQ(ReadBytes(folder / "copy.jpg"), phone);
}

TEST(ResizePictureFile, FailuresWriteNothing) {
    TempFolder folder;
    const auto wide = MakeJpegStream(RampBitmap(600, 1));
    WriteBytes(folder / "wide.jpg", wide);
    WriteBytes(folder / "out.jpg", {1, 2, 3});
    EXPECT_THROW(ResizePictureFile(folder / "wide.jpg", folder / "out.jpg", 200, plainStep),
                 ResizeError);
    EXPECT_THROW(ResizePictureFile(folder / "wide.jpg", folder / "wide.jpg", 100, failingStep),
                 std::exception);
    EXPECT_EQ(ReadBytes(folder / "wide.jpg"), wide);
    EXPECT_EQ(ReadBytes(folder / "out.jpg"), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(ResizePictureFileBanded, GivesTheWholePictureStepsBytesForEveryChoice) {
    TempFolder folder;
    for (const auto kind : {StreamKind::Baseline, StreamKind::Progressive, StreamKind::Gray}) {
        WriteBytes(folder / "in.jpg", MakeJpegStream(RampBitmap(90, 61), kind));
        for (int filter = 0; filter < 8; ++filter) {
            for (const bool sharpen : {false, true}) {
                ResizePictureFile(folder / "in.jpg", folder / "whole.jpg", 40,
                                  [&](Bitmap& decoded, PictureSize size) {
                                      return ResizeStep(decoded, size, filter, sharpen);
                                  });
                int asked = 0;
                ResizePictureFileBanded(folder / "in.jpg", folder / "banded.jpg", 40, [&] {
                    ++asked;
                    return StepChoice{filter, sharpen};
                });
                EXPECT_EQ(asked, 1);
                EXPECT_EQ(ReadBytes(folder / "banded.jpg"), ReadBytes(folder / "whole.jpg"))
                    << "kind " << static_cast<int>(kind) << " filter " << filter << " sharpen "
                    << sharpen;
            }
        }
    }
}

TEST(ResizePictureFileBanded, CopiesFittingPicturesOnlyWhenTheyDecode) {
    TempFolder folder;
    const auto source = MakeJpegStream(RampBitmap(64, 48));
    WriteBytes(folder / "in.jpg", source);
    const auto never = []() -> StepChoice { throw std::logic_error("no step for a copy"); };
    for (const int target : {0, 64, 100}) {
        ResizePictureFileBanded(folder / "in.jpg", folder / "out.jpg", target, never);
        EXPECT_EQ(ReadBytes(folder / "out.jpg"), source) << target;
    }
    // A damaged picture that would fit: its header reads, its data does not.
    auto damaged = source;
    damaged.resize(damaged.size() / 2);
    WriteBytes(folder / "damaged.jpg", damaged);
    WriteBytes(folder / "out.jpg", {1, 2, 3});
    EXPECT_THROW(ResizePictureFileBanded(folder / "damaged.jpg", folder / "out.jpg", 100, never),
                 std::exception);
    EXPECT_EQ(ReadBytes(folder / "out.jpg"), (std::vector<std::uint8_t>{1, 2, 3}));
}

// A stop requested before or during decoding ends the picture without a file, whether
// it would be copied (decoded to check it first), resampled or stretched.
TEST(ResizePictureFileBanded, WritesNothingOnceStopped) {
    TempFolder folder;
    WriteBytes(folder / "in.jpg", MakeJpegStream(RampBitmap(64, 48), StreamKind::Progressive));
    std::atomic<bool> stop{true};
    for (const int filter : {kFilterNone, kFilterBSpline})
        for (const int target : {40, 100}) {
            const auto choose = [filter] { return StepChoice{filter, true}; };
            EXPECT_THROW(ResizePictureFileBanded(folder / "in.jpg", folder / "out.jpg", target,
                                                 choose, true, MetadataMode::None,
                                                 StopSignal(stop)),
                         PictureStopped)
                << filter << " " << target;
            EXPECT_FALSE(std::filesystem::exists(folder / "out.jpg"));
        }
}

// Every orientation through the worker's path: the plain stretch orients before it
// resizes, so it matches the whole-picture path exactly; a filter resamples the stored
// sides and turns the small result, which differs only by rounding.
TEST(ResizePictureFileBanded, StandsEveryOrientationUprightAndKeepsTheProfile) {
    TempFolder folder;
    const auto profile = test_support::FakeIccProfile("RGB ");
    for (int orientation = 1; orientation <= 8; ++orientation) {
        WriteBytes(
            folder / "in.jpg",
            test_support::WithIccProfile(MakeJpegStream(RampBitmap(80, 60), StreamKind::Baseline,
                                                        {}, test_support::ExifPayload(orientation)),
                                         profile));
        for (const int filter : {0, 5}) {
            ResizePictureFile(folder / "in.jpg", folder / "whole.jpg", 40,
                              [&](Bitmap& decoded, PictureSize size) {
                                  return ResizeStep(decoded, size, filter, true);
                              });
            ResizePictureFileBanded(folder / "in.jpg", folder / "banded.jpg", 40, [&] {
                return StepChoice{filter, true};
            });
            const auto banded = ReadBytes(folder / "banded.jpg");
            const auto header = ReadJpegHeader(banded);
            const bool swaps = orientation >= 5;
            EXPECT_EQ(header.width, swaps ? 30 : 40) << orientation;
            EXPECT_EQ(header.height, swaps ? 40 : 30) << orientation;
            EXPECT_EQ(header.orientation, 1);
            EXPECT_EQ(test_support::IccProfileOf(banded), profile) << orientation;
            const int difference = test_support::MaxChannelDifference(
                DecodeJpeg(banded), DecodeJpeg(ReadBytes(folder / "whole.jpg")));
            if (filter == 0)
                EXPECT_EQ(difference, 0) << orientation;
            else
                EXPECT_LE(difference, 12) << orientation;
        }
        // Without auto-orientation the stored pixels are resized as they lie.
        ResizePictureFileBanded(
            folder / "in.jpg", folder / "stored.jpg", 40,
            [] {
                return StepChoice{5, false};
            },
            false);
        const auto stored = ReadJpegHeader(ReadBytes(folder / "stored.jpg"));
        EXPECT_EQ(stored.width, 40);
        EXPECT_EQ(stored.height, 30);
    }
}

} // namespace
} // namespace pictoraft
