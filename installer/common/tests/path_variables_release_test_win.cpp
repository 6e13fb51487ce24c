// The real system answers under the Windows releases Wine can pretend to be.
#include "installer/common/tests/child_process_win.h"

#include "win32/handle.h"

#include <windows.h>

#include <shlwapi.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace installer {
namespace {

using test_support::ReadWholeFile;
using test_support::RunAndWait;
using test_support::TestProgramFolder;

constexpr const char* kReleaseKey = "Software\\Wine\\AppDefaults\\path_variables_child.exe";
// Wine's classes root shows the machine's classes only, so the XP-era key goes there.
constexpr const char* kXPCommandKey =
    "Software\\Classes\\Applications\\PureBasic.exe\\shell\\open\\command";
constexpr const char* kNT6CommandKey = "Software\\Classes\\PureBasic.exe\\shell\\open\\command";

void SetText(HKEY root, const char* key, const char* name, const std::string& text) {
    win32::RegistryKey opened;
    ASSERT_EQ(
        ::RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, opened.put(), nullptr),
        ERROR_SUCCESS);
    ASSERT_EQ(::RegSetValueExA(opened.get(), name, 0, REG_SZ,
                               reinterpret_cast<const BYTE*>(text.c_str()),
                               static_cast<DWORD>(text.size() + 1)),
              ERROR_SUCCESS);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Environment(const char* name) {
    char value[MAX_PATH] = {};
    ::GetEnvironmentVariableA(name, value, MAX_PATH);
    return value;
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

class PathVariablesRelease : public ::testing::Test {
protected:
    void SetUp() override {
        SetText(HKEY_LOCAL_MACHINE, kXPCommandKey, nullptr, "\"C:\\PBXP\\PureBasic.exe\" \"%1\"");
        SetText(HKEY_CURRENT_USER, kNT6CommandKey, nullptr, "\"C:\\PB6\\PureBasic.exe\" \"%1\"");
    }
    void TearDown() override {
        ::SHDeleteKeyA(HKEY_CURRENT_USER, kReleaseKey);
        ::SHDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Classes\\Applications\\PureBasic.exe");
        ::SHDeleteKeyA(HKEY_CURRENT_USER, "Software\\Classes\\PureBasic.exe");
        ::DeleteFileA(output_.c_str());
    }

    std::vector<std::string> RunAs(const char* release) {
        SetText(HKEY_CURRENT_USER, kReleaseKey, "Version", release);
        ::DeleteFileA(output_.c_str());
        std::string command = "\"";
        command.append(TestProgramFolder()).append("path_variables_child.exe\" \"");
        command.append(output_).append("\"");
        EXPECT_EQ(RunAndWait(command), 0) << release;
        return Lines(ReadWholeFile(output_));
    }

    const std::string output_ = TestProgramFolder() + "path_variables_child.out";
};

TEST_F(PathVariablesRelease, FolderVariablesPerRelease) {
    struct Case {
        const char* release;
        const char* code;
        const char* developmentTool;
    };
    // Wine's "win7" reports a server product type, so it takes the NT 6 server branch.
    const Case cases[] = {
        {"winxp", "60", "C:\\PBXP"},
        {"vista", "70", "C:\\PB6"},
        {"win7", "75", "C:\\PBXP"},
    };
    const std::string windir = Environment("windir");
    for (const auto& c : cases) {
        const auto lines = RunAs(c.release);
        ASSERT_EQ(lines.size(), 13u) << c.release;
        EXPECT_EQ(lines[0], c.code) << c.release;
        const std::string& programFiles = lines[1];
        EXPECT_TRUE(IsFolder(programFiles)) << programFiles;
        EXPECT_EQ(lines[2].size(), 2u) << "root partition: " << lines[2];
        EXPECT_EQ(lines[2][1], ':');
        EXPECT_EQ(lines[3], windir);
        EXPECT_EQ(lines[4], windir + "\\system32");
        EXPECT_THAT(lines[5], ::testing::EndsWith("\\UserData")) << c.release;
        EXPECT_TRUE(IsFolder(lines[5])) << "created: " << lines[5];
        EXPECT_EQ(lines[6], c.developmentTool) << c.release;
        EXPECT_THAT(lines[7], ::testing::EndsWith("\\Microsoft\\Internet Explorer\\Quick Launch"));
        for (std::size_t i = 1; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].find('<'), std::string::npos) << c.release << ": " << lines[i];
            EXPECT_NE(lines[i].back(), '\\') << c.release << ": " << lines[i];
        }
    }
}

} // namespace
} // namespace installer
