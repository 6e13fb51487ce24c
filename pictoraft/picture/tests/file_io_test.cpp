#include "pictoraft/picture/tests/fixtures.h"

#include "pictoraft/picture/file_io.h"
#include "pictoraft/picture/picture_error.h"

#include <gtest/gtest.h>

namespace pictoraft {
namespace {

using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WriteBytes;

std::size_t Entries(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(FileIo, ReadsWholeFilesIncludingEmptyOnes) {
    TempFolder folder;
    const std::vector<std::uint8_t> content{1, 2, 3, 0, 255};
    WriteBytes(folder / "a", content);
    WriteBytes(folder / "empty", {});
    EXPECT_EQ(ReadWholeFile(folder / "a"), content);
    EXPECT_TRUE(ReadWholeFile(folder / "empty").empty());
}

TEST(FileIo, ReplacesContentsCompletelyAndLeavesNothingBeside) {
    TempFolder folder;
    const auto path = folder / "target";
    WriteBytes(path, std::vector<std::uint8_t>(1000, 7));
    const std::vector<std::uint8_t> shorter{9, 8, 7};
    WriteFileReplacing(path, shorter);
    EXPECT_EQ(ReadBytes(path), shorter);
    WriteFileReplacing(folder / "new", shorter);
    EXPECT_EQ(ReadBytes(folder / "new"), shorter);
    EXPECT_EQ(Entries(folder.path()), 2u);
}

TEST(FileIo, NewFileNeverReplacesOne) {
    TempFolder folder;
    const std::vector<std::uint8_t> first{1}, second{2, 2};
    WriteNewFile(folder / "a", first);
    EXPECT_EQ(ReadBytes(folder / "a"), first);
    try {
        WriteNewFile(folder / "a", second);
        FAIL() << "an existing file was replaced";
    } catch (const FileError& error) {
        EXPECT_EQ(error.kind(), FileError::Kind::Create);
    }
    EXPECT_EQ(ReadBytes(folder / "a"), first);
    EXPECT_EQ(Entries(folder.path()), 1u);
}

// Windows' rename refuses to replace a read-only file, Wine's does not: the refusal
// must not depend on it.
TEST(FileIo, ReadOnlyFileIsKept) {
    TempFolder folder;
    const auto path = folder / "locked";
    const std::vector<std::uint8_t> content{1, 2, 3};
    WriteBytes(path, content);
    namespace fs = std::filesystem;
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_THROW(WriteFileReplacing(path, std::vector<std::uint8_t>{9}), FileError);
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(ReadBytes(path), content);
    EXPECT_EQ(Entries(folder.path()), 1u);
}

TEST(FileIo, HandlesNamesOutsideAsciiAndWithSpaces) {
    TempFolder folder;
    const auto path = folder.path() / std::filesystem::path(u8"Fj\u00e4ll \u65e5\u672c.jpg");
    WriteFileReplacing(path, std::vector<std::uint8_t>{1});
    EXPECT_EQ(ReadWholeFile(path), std::vector<std::uint8_t>{1});
}

TEST(FileIo, FailuresNameThePath) {
    TempFolder folder;
    EXPECT_THROW(ReadWholeFile(folder / "missing"), FileError);
    EXPECT_THROW(ReadWholeFile(folder.path()), FileError);
    try {
        WriteFileReplacing(folder / "missing" / "x", std::vector<std::uint8_t>{1});
        FAIL();
    } catch (const FileError& error) {
        EXPECT_EQ(error.kind(), FileError::Kind::Create);
        EXPECT_NE(std::string(error.what()).find("missing"), std::string::npos);
    }
    EXPECT_EQ(Entries(folder.path()), 0u);
}

} // namespace
} // namespace pictoraft
