#include "pictoraft/picture/tests/fixtures.h"

#include "pictoraft/picture/failure_text.h"
#include "pictoraft/picture/jpeg_codec.h"
#include "pictoraft/picture/jpeg_picture.h"
#include "pictoraft/picture/picture_error.h"
#include "pictoraft/picture/rotate.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace pictoraft {
namespace {

using test_support::MakeJpegStream;
using test_support::RampBitmap;
using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WriteBytes;

// Position of the baseline frame header's length field.
std::size_t FrameHeader(const std::vector<std::uint8_t>& stream) {
    for (std::size_t i = 0; i + 1 < stream.size(); ++i)
        if (stream[i] == 0xFF && stream[i + 1] == 0xC0) return i + 2;
    throw std::runtime_error("no frame header");
}

std::vector<std::uint8_t> WithSize(std::vector<std::uint8_t> stream, int width, int height) {
    const auto at = FrameHeader(stream);
    stream[at + 3] = static_cast<std::uint8_t>(height >> 8);
    stream[at + 4] = static_cast<std::uint8_t>(height);
    stream[at + 5] = static_cast<std::uint8_t>(width >> 8);
    stream[at + 6] = static_cast<std::uint8_t>(width);
    return stream;
}

std::vector<std::uint8_t> TwelveBit(std::vector<std::uint8_t> stream) {
    const auto at = FrameHeader(stream);
    stream[at - 1] = 0xC1; // extended sequential, the frame type 12-bit data needs
    stream[at + 2] = 12;
    return stream;
}

std::vector<std::uint8_t> Truncated(std::vector<std::uint8_t> stream) {
    stream.resize(stream.size() * 2 / 3);
    return stream;
}

std::vector<std::uint8_t> Text(const std::string& content) {
    return {content.begin(), content.end()};
}

struct BadFile {
    const char* name;
    std::vector<std::uint8_t> bytes;
};

std::vector<BadFile> BadFiles() {
    const auto good = MakeJpegStream(RampBitmap(64, 48));
    return {
        {"not a JPEG", Text("This is plain text, not a picture.\n")},
        {"zero bytes", {}},
        {"only the start marker", {0xFF, 0xD8}},
        {"truncated", Truncated(good)},
        {"12-bit", TwelveBit(good)},
        {"BMP named .jpg", Text("BM this is not a JPEG either")},
    };
}

TEST(JpegFailures, BadFilesRaiseAJpegErrorAndStayUntouched) {
    TempFolder folder;
    for (const auto& bad : BadFiles()) {
        SCOPED_TRACE(bad.name);
        const auto path = folder / "bad.jpg";
        WriteBytes(path, bad.bytes);
        try {
            RotateFileRight(path);
            ADD_FAILURE() << "no error raised";
        } catch (const JpegError& error) {
            EXPECT_EQ(std::string(error.what()), "JPEG error #" + std::to_string(error.code()));
            EXPECT_GT(error.code(), 0);
            EXPECT_FALSE(error.detail().empty());
        }
        EXPECT_EQ(ReadBytes(path), bad.bytes);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    }
}

TEST(JpegFailures, MissingFileRaisesCannotOpen) {
    TempFolder folder;
    const auto path = folder / "missing.jpg";
    try {
        JpegPicture::load(path);
        FAIL() << "no error raised";
    } catch (const FileError& error) {
        EXPECT_EQ(error.kind(), FileError::Kind::Open);
        EXPECT_EQ(
            std::string(error.what()).rfind("Cannot open file \"" + DisplayPath(path) + "\". ", 0),
            0u)
            << error.what();
    }
}

TEST(JpegFailures, UnwritableDestinationRaisesCannotCreate) {
    TempFolder folder;
    const auto path = folder / "no such folder" / "out.jpg";
    auto picture = JpegPicture::FromBytes(MakeJpegStream(RampBitmap(8, 8)));
    try {
        picture.save(path);
        FAIL() << "no error raised";
    } catch (const FileError& error) {
        EXPECT_EQ(error.kind(), FileError::Kind::Create);
        EXPECT_EQ(std::string(error.what())
                      .rfind("Cannot create file \"" + DisplayPath(path) + "\". ", 0),
                  0u)
            << error.what();
    }
}

TEST(JpegFailures, HugeHeaderIsRefusedBeforeAllocating) {
    // 60,000 x 60,000 pixels would need 10.8 GB.
    auto picture =
        JpegPicture::FromBytes(WithSize(MakeJpegStream(RampBitmap(16, 16)), 60000, 60000));
    EXPECT_EQ(picture.width(), 60000);
    Bitmap bitmap;
    EXPECT_THROW(picture.CopyToBitmap(bitmap), std::length_error);
}

TEST(JpegFailures, PictureWithoutPixelsDoesNotReplaceAFile) {
    TempFolder folder;
    const auto path = folder / "keep.jpg";
    const auto good = MakeJpegStream(RampBitmap(8, 8));
    WriteBytes(path, good);
    JpegPicture empty;
    EXPECT_THROW(empty.save(path), JpegError);
    empty.GivePixels(Bitmap(0, 5));
    EXPECT_THROW(empty.save(path), JpegError);
    EXPECT_EQ(ReadBytes(path), good);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

} // namespace
} // namespace pictoraft

namespace pictoraft {
namespace {

// What the user reads about a file that failed: its name and what happened in words.
TEST(FailureText, NamesTheFileAndSaysWhatHappened) {
    const auto cut = [] {
        auto stream = test_support::MakeJpegStream(test_support::RampBitmap(64, 64));
        stream.resize(stream.size() / 2);
        return stream;
    }();
    const std::vector<std::uint8_t> notJpeg{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};
    const struct {
        std::vector<std::uint8_t> stream;
        const char* words;
    } cases[] = {{cut, "the file ends before the picture does"},
                 {notJpeg, "the file is not a JPEG picture"}};
    for (const auto& c : cases) {
        try {
            DecodeJpeg(c.stream);
            ADD_FAILURE() << c.words << ": decoded";
        } catch (const JpegError& error) {
            const std::string text = FailureText("C:/photos/photo.jpg", error);
            EXPECT_EQ(
                text.rfind("photo.jpg: JPEG error #" + std::to_string(error.code()) + ": ", 0), 0u)
                << text;
            EXPECT_NE(text.find(c.words), std::string::npos) << text;
        }
    }
    // A file error names its file already; other errors get the name in front.
    const FileError missing(FileError::Kind::Open, "gone.jpg", "Not found.");
    EXPECT_EQ(FailureText("gone.jpg", missing), missing.what());
    EXPECT_EQ(FailureText("x/b.jpg", std::runtime_error("Out of paper")), "b.jpg: Out of paper");
}

} // namespace
} // namespace pictoraft
