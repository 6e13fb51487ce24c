#include "installer/common/run_log.h"
#include "installer/common/uninstall_entry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace installer {
namespace {

// A log line's time stamp: "yyyy-mm-dd hh:mm:ss.mmm ", digits where the shape has 'd'.
const std::string kStamp = "dddd-dd-dd dd:dd:dd.ddd ";

bool IsStampedLine(const std::string& line, const std::string& text) {
    if (line.size() != kStamp.size() + text.size()) return false;
    for (std::size_t i = 0; i < kStamp.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(line[i])) != 0;
        if (kStamp[i] == 'd' ? !digit : line[i] != kStamp[i]) return false;
    }
    return line.compare(kStamp.size(), std::string::npos, text) == 0;
}

TEST(UninstallCommand, TheListStartsTheUninstallerByItsQuotedPath) {
    EXPECT_EQ(UninstallCommand("C:\\Program Files\\Demo\\Uninst0.exe"),
              "\"C:\\Program Files\\Demo\\Uninst0.exe\"");
    EXPECT_EQ(QuietUninstallCommand("C:\\Program Files\\Demo\\Uninst0.exe"),
              "\"C:\\Program Files\\Demo\\Uninst0.exe\" /SILENT");
}

TEST(UninstallCommand, TheProgramOfQuotedAndOlderUnquotedEntries) {
    const std::pair<const char*, const char*> cases[] = {
        {"\"C:\\Program Files\\Demo\\Uninst0.exe\"", "C:\\Program Files\\Demo\\Uninst0.exe"},
        {"  \"C:\\Program Files\\Demo\\Uninst0.exe\" /SILENT",
         "C:\\Program Files\\Demo\\Uninst0.exe"},
        {"C:\\Program Files\\Demo\\Uninst0.exe", "C:\\Program Files\\Demo\\Uninst0.exe"},
        {"C:\\Program Files\\Demo\\Uninst0.exe  ", "C:\\Program Files\\Demo\\Uninst0.exe"},
        {"\"C:\\unclosed quote", "C:\\unclosed quote"},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& [command, program] : cases)
        EXPECT_EQ(ProgramOfCommand(command), program) << command;
}

TEST(RunLog, OneStampedLinePerStepAndNothingWithoutAFile) {
    LogRunLine("dropped: no log open");
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "run_log_test.log";
    ASSERT_TRUE(OpenRunLog(file.string()));
    EXPECT_TRUE(RunLogIsOpen());
    LogRunLine("first step");
    LogRunLine("a message\r\nover two lines");
    CloseRunLog();
    EXPECT_FALSE(RunLogIsOpen());
    LogRunLine("dropped again");
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::filesystem::remove(file);
    const std::string lines = text.str();
    const std::string first = "first step\r\n";
    const std::string second = "a message  over two lines\r\n";
    ASSERT_EQ(lines.size(), 2 * kStamp.size() + first.size() + second.size()) << lines;
    EXPECT_TRUE(IsStampedLine(lines.substr(0, kStamp.size() + first.size()), first)) << lines;
    EXPECT_TRUE(IsStampedLine(lines.substr(kStamp.size() + first.size()), second)) << lines;
    EXPECT_FALSE(
        OpenRunLog((std::filesystem::temp_directory_path() / "no" / "such" / "x.log").string()));
}

} // namespace
} // namespace installer
