#include "installer/setup/archive_files.h"
#include "installer/setup/destination_space.h"
#include "installer/setup/tests/archive_fixture.h"
#include "installer/setup/tests/small_drive.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

using test_support::InstallerPath;
using test_support::ScratchFolder;

#ifndef _WIN32
// The folder that will be used decides, not the drive its first letters name: a
// folder on a small volume mounted inside a big one, typed before it exists.
TEST(DestinationSpace, IsTheFreeSpaceOfTheVolumeTheFolderWillBeOn) {
    const ScratchFolder scratch;
    test_support::SmallDrive drive(scratch.path() / "small", 2u << 20);
    ASSERT_TRUE(drive.mounted()) << "tmpfs mount (tests run as root)";
    const std::string outside = InstallerPath(scratch.path());
    const std::string inside = InstallerPath(drive.path());

    const std::int64_t small = FreeSpaceForFolder(inside + "\\Not\\Yet\\Made\\");
    EXPECT_GT(small, 0);
    EXPECT_LE(small, std::int64_t(2) << 20);
    EXPECT_EQ(small, DiskSpace(inside, "f"));
    EXPECT_EQ(FreeSpaceForFolder(inside), small);
    EXPECT_EQ(FreeSpaceForFolder(outside + "\\Not\\Yet"), DiskSpace(outside, "f"));
    EXPECT_NE(FreeSpaceForFolder(outside + "\\Not\\Yet"), small);
    EXPECT_EQ(FreeSpaceForFolder(""), -1);
    EXPECT_EQ(FreeSpaceForFolder("relative\\name"), -1);
}
#endif

} // namespace
} // namespace installer
