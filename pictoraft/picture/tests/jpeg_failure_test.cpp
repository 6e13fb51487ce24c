#include "pictoraft/picture/tests/fixtures.h"

#include "pictoraft/picture/jpeg_picture.h"
#include "pictoraft/picture/picture_error.h"
#include "pictoraft/picture/rotate.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace pictoraft {
namespace {

using test_support::makeJpegStream;
using test_support::rampBitmap;
using test_support::readBytes;
using test_support::TempFolder;
using test_support::writeBytes;

// Position of the baseline frame header's length field.
std::size_t frameHeader(const std::vector<std::uint8_t>& stream) {
    for (std::size_t i = 0; i + 1 < stream.size(); ++i)
        if (stream[i] == 0xFF && stream[i + 1] == 0xC0) return i + 2;
    throw std::runtime_error("no frame header");
}

std::vector<std::uint8_t> withSize(std::vector<std::uint8_t> stream, int width, int height) {
    const auto at = frameHeader(stream);
    stream[at + 3] = static_cast<std::uint8_t>(height >> 8);
    stream[at + 4] = static_cast<std::uint8_t>(height);
    stream[at + 5] = static_cast<std::uint8_t>(width >> 8);
    stream[at + 6] = static_cast<std::uint8_t>(width);
    return stream;
}

std::vector<std::uint8_t> twelveBit(std::vector<std::uint8_t> stream) {
    const auto at = frameHeader(stream);
    stream[at - 1] = 0xC1; // extended sequential, the frame type 12-bit data needs
    stream[at + 2] = 12;
    return stream;
}

std::vector<std::uint8_t> truncated(std::vector<std::uint8_t> stream) {
    stream.resize(stream.size() * 2 / 3);
    return stream;
}

std::vector<std::uint8_t> text(const std::string& content) { return {content.begin(), content.end()}; }

struct BadFile {
    const char* name;
    std::vector<std::uint8_t> bytes;
};

std::vector<BadFile> badFiles() {
    const auto good = makeJpegStream(rampBitmap(64, 48));
    return {
        {"not a JPEG", text("This is plain text, not a picture.\n")},
        {"zero bytes", {}},
        {"only the start marker", {0xFF, 0xD8}},
        {"truncated", truncated(good)},
        {"12-bit", twelveBit(good)},
        {"BMP named .jpg", text("BM this is not a JPEG either")},
    };
}

TEST(JpegFailures, BadFilesRaiseAJpegErrorAndStayUntouched) {
    TempFolder folder;
    for (const auto& bad : badFiles()) {
        SCOPED_TRACE(bad.name);
        const auto path = folder / "bad.jpg";
        writeBytes(path, bad.bytes);
        try {
            RotateFileRight(path);
            ADD_FAILURE() << "no error raised";
        } catch (const JpegError& error) {
            EXPECT_EQ(std::string(error.what()), "JPEG error #" + std::to_string(error.code()));
            EXPECT_GT(error.code(), 0);
            EXPECT_FALSE(error.detail().empty());
        }
        EXPECT_EQ(readBytes(path), bad.bytes);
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
        EXPECT_EQ(std::string(error.what()).rfind("Cannot open file \"" + displayPath(path) + "\". ", 0), 0u)
            << error.what();
    }
}

TEST(JpegFailures, UnwritableDestinationRaisesCannotCreate) {
    TempFolder folder;
    const auto path = folder / "no such folder" / "out.jpg";
    auto picture = JpegPicture::fromBytes(makeJpegStream(rampBitmap(8, 8)));
    try {
        picture.save(path);
        FAIL() << "no error raised";
    } catch (const FileError& error) {
        EXPECT_EQ(error.kind(), FileError::Kind::Create);
        EXPECT_EQ(std::string(error.what()).rfind("Cannot create file \"" + displayPath(path) + "\". ", 0), 0u)
            << error.what();
    }
}

TEST(JpegFailures, HugeHeaderIsRefusedBeforeAllocating) {
    // 60,000 x 60,000 pixels would need 10.8 GB.
    auto picture = JpegPicture::fromBytes(withSize(makeJpegStream(rampBitmap(16, 16)), 60000, 60000));
    EXPECT_EQ(picture.width(), 60000);
    Bitmap bitmap;
    EXPECT_THROW(picture.copyToBitmap(bitmap), std::length_error);
}

TEST(JpegFailures, PictureWithoutPixelsDoesNotReplaceAFile) {
    TempFolder folder;
    const auto path = folder / "keep.jpg";
    const auto good = makeJpegStream(rampBitmap(8, 8));
    writeBytes(path, good);
    JpegPicture empty;
    EXPECT_THROW(empty.save(path), JpegError);
    empty.givePixels(Bitmap(0, 5));
    EXPECT_THROW(empty.save(path), JpegError);
    EXPECT_EQ(readBytes(path), good);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

} // namespace
} // namespace pictoraft
