// Saving over files that are more than a plain name: links, read-only files, modes.
#include "pictoraft/picture/tests/fixtures.h"

#include "pictoraft/picture/file_io.h"
#include "pictoraft/picture/jpeg_codec.h"
#include "pictoraft/picture/picture_error.h"
#include "pictoraft/picture/rotate.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace pictoraft {
namespace {

namespace fs = std::filesystem;
using test_support::MakeJpegStream;
using test_support::RampBitmap;
using test_support::ReadBytes;
using test_support::TempFolder;
using test_support::WriteBytes;

TEST(FileIoPosix, SavingThroughALinkChangesTheFileItNames) {
    TempFolder folder;
    fs::create_directory(folder / "photos");
    WriteBytes(folder / "photos" / "real.jpg", MakeJpegStream(RampBitmap(40, 20)));
    fs::create_symlink("photos/real.jpg", folder / "link.jpg");
    fs::create_symlink("link.jpg", folder / "link2.jpg"); // a chain of two

    RotateFileRight(folder / "link2.jpg");
    EXPECT_TRUE(fs::is_symlink(folder / "link.jpg"));
    EXPECT_TRUE(fs::is_symlink(folder / "link2.jpg"));
    const auto turned = ReadJpegHeader(ReadBytes(folder / "photos" / "real.jpg"));
    EXPECT_EQ(turned.width, 20);
    EXPECT_EQ(turned.height, 40);

    // A link to a file that does not exist yet creates that file.
    fs::create_symlink("photos/new.jpg", folder / "dangling.jpg");
    WriteFileReplacing(folder / "dangling.jpg", std::vector<std::uint8_t>{1, 2});
    EXPECT_EQ(ReadBytes(folder / "photos" / "new.jpg"), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_TRUE(fs::is_symlink(folder / "dangling.jpg"));
}

TEST(FileIoPosix, ReadOnlyFileIsRefusedWithCannotCreate) {
    TempFolder folder;
    const auto path = folder / "locked.jpg";
    const auto original = MakeJpegStream(RampBitmap(40, 20));
    WriteBytes(path, original);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    try {
        RotateFileLeft(path);
        FAIL() << "a read-only file was replaced";
    } catch (const FileError& error) {
        EXPECT_EQ(error.kind(), FileError::Kind::Create);
        EXPECT_EQ(std::string(error.what()).rfind("Cannot create file \"" + DisplayPath(path), 0),
                  0u)
            << error.what();
    }
    EXPECT_EQ(ReadBytes(path), original);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 1);
}

TEST(FileIoPosix, ReplacedFileKeepsItsMode) {
    TempFolder folder;
    const auto path = folder / "shared.jpg";
    WriteBytes(path, MakeJpegStream(RampBitmap(40, 20)));
    ::chmod(path.c_str(), 0640);
    RotateFileRight(path);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadJpegHeader(ReadBytes(path)).width, 20);
}

} // namespace
} // namespace pictoraft
