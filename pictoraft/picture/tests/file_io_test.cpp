#include "pictoraft/picture/tests/fixtures.h"

#include "pictoraft/picture/file_io.h"
#include "pictoraft/picture/picture_error.h"

#include <gtest/gtest.h>

namespace pictoraft {
namespace {

using test_support::readBytes;
using test_support::TempFolder;
using test_support::writeBytes;

std::size_t entries(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(FileIo, ReadsWholeFilesIncludingEmptyOnes) {
    TempFolder folder;
    const std::vector<std::uint8_t> content{1, 2, 3, 0, 255};
    writeBytes(folder / "a", content);
    writeBytes(folder / "empty", {});
    EXPECT_EQ(readWholeFile(folder / "a"), content);
    EXPECT_TRUE(readWholeFile(folder / "empty").empty());
}

TEST(FileIo, ReplacesContentsCompletelyAndLeavesNothingBeside) {
    TempFolder folder;
    const auto path = folder / "target";
    writeBytes(path, std::vector<std::uint8_t>(1000, 7));
    const std::vector<std::uint8_t> shorter{9, 8, 7};
    writeFileReplacing(path, shorter);
    EXPECT_EQ(readBytes(path), shorter);
    writeFileReplacing(folder / "new", shorter);
    EXPECT_EQ(readBytes(folder / "new"), shorter);
    EXPECT_EQ(entries(folder.path()), 2u);
}

TEST(FileIo, HandlesNamesOutsideAsciiAndWithSpaces) {
    TempFolder folder;
    const auto path = folder.path() / std::filesystem::path(u8"Fj\u00e4ll \u65e5\u672c.jpg");
    writeFileReplacing(path, std::vector<std::uint8_t>{1});
    EXPECT_EQ(readWholeFile(path), std::vector<std::uint8_t>{1});
}

TEST(FileIo, FailuresNameThePath) {
    TempFolder folder;
    EXPECT_THROW(readWholeFile(folder / "missing"), FileError);
    EXPECT_THROW(readWholeFile(folder.path()), FileError);
    try {
        writeFileReplacing(folder / "missing" / "x", std::vector<std::uint8_t>{1});
        FAIL();
    } catch (const FileError& error) {
        EXPECT_EQ(error.kind(), FileError::Kind::Create);
        EXPECT_NE(std::string(error.what()).find("missing"), std::string::npos);
    }
    EXPECT_EQ(entries(folder.path()), 0u);
}

} // namespace
} // namespace pictoraft
