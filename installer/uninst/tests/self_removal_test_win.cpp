#include "installer/uninst/self_removal_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace installer {
namespace {

namespace fs = std::filesystem;

std::string TempFolder() {
    char buffer[MAX_PATH] = {};
    ::GetTempPathA(sizeof buffer, buffer);
    return buffer;
}

TEST(SelfRemovalOnWindows, ClaimsOnlyFreeNames) {
    const std::string path = TempFolder() + "self-removal-claim.exe";
    ::DeleteFileA(path.c_str());
    EXPECT_TRUE(ClaimExclusively(path));
    EXPECT_FALSE(ClaimExclusively(path)); // someone (here: we) holds it already
    const std::string folder = TempFolder() + "self-removal-folder.exe";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    EXPECT_FALSE(ClaimExclusively(folder));
    ::DeleteFileA(path.c_str());
    ::RemoveDirectoryA(folder.c_str());
}

TEST(SelfRemovalOnWindows, BatchDeletesTheProgramAndItselfAndNothingElse) {
    const fs::path folder = fs::path(TempFolder()) / "self-removal-batch";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string program = (folder / "4711.exe").string();
    const std::string batch = (folder / "4711.bat").string();
    std::ofstream(program) << "not really a program";
    std::ofstream((folder / "bystander.txt").string()) << "stays";
    // A file whose name starts like the program's must survive the DEL as well.
    std::ofstream((folder / "4711.exe.bak").string()) << "stays";

    StartSelfDeleteBatch(program, batch);
    for (int i = 0; i < 200 && (fs::exists(program) || fs::exists(batch)); ++i)
        ::Sleep(50);
    EXPECT_FALSE(fs::exists(program));
    EXPECT_FALSE(fs::exists(batch));
    EXPECT_TRUE(fs::exists(folder / "bystander.txt"));
    EXPECT_TRUE(fs::exists(folder / "4711.exe.bak"));
    fs::remove_all(folder);
}

} // namespace
} // namespace installer
