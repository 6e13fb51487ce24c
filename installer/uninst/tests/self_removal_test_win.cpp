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

bool Exists(const std::string& path) {
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void WriteFile(const std::string& path, const std::string& text) {
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
}

TEST(SelfRemovalOnWindows, BatchDeletesTheProgramAndItselfAndNothingElse) {
    // Folder names (system code page) that a batch file could read as other paths:
    // a "%" the command processor would expand, a letter it reads in another code page.
    for (const std::string name :
         {"self-removal-batch", "self-removal 50%TEMP%", "self-removal caf\xE9 \xD8"}) {
        SCOPED_TRACE(name);
        const std::string folder = TempFolder() + name + "\\";
        ::CreateDirectoryA(folder.c_str(), nullptr);
        const std::string program = folder + "4711.exe";
        const std::string batch = folder + "4711.bat";
        WriteFile(program, "not really a program");
        WriteFile(folder + "bystander.txt", "stays");
        // A file whose name starts like the program's must survive the DEL as well.
        WriteFile(folder + "4711.exe.bak", "stays");

        StartSelfDeleteBatch(program, batch);
        for (int i = 0; i < 200 && (Exists(program) || Exists(batch)); ++i)
            ::Sleep(50);
        EXPECT_FALSE(Exists(program));
        EXPECT_FALSE(Exists(batch));
        EXPECT_TRUE(Exists(folder + "bystander.txt"));
        EXPECT_TRUE(Exists(folder + "4711.exe.bak"));
        for (const char* file : {"bystander.txt", "4711.exe.bak", "4711.exe", "4711.bat"})
            ::DeleteFileA((folder + file).c_str());
        ::RemoveDirectoryA(folder.c_str());
    }
}

} // namespace
} // namespace installer
