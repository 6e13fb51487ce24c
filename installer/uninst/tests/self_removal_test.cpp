#include "installer/uninst/self_removal.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace installer {
namespace {

TEST(SelfRemoval, ExtensionsReplacedOnTheLastElementOnly) {
    EXPECT_EQ(ReplaceExtension("C:\\Apps\\Demo\\Uninst0.exe", ".dat"),
              "C:\\Apps\\Demo\\Uninst0.dat");
    EXPECT_EQ(ReplaceExtension("C:\\Apps\\Demo.d\\Uninst0", ".bat"),
              "C:\\Apps\\Demo.d\\Uninst0.bat");
    EXPECT_EQ(ReplaceExtension("C:\\Temp\\12.a.exe", ".dat"), "C:\\Temp\\12.a.dat");
}

TEST(SelfRemoval, NamesAreDrawnAgainWhileAnyOfTheThreeIsTaken) {
    std::set<std::string> taken = {"C:\\Temp\\1.exe", "C:\\Temp\\2.dat", "C:\\Temp\\3.bat"};
    std::vector<std::string> released;
    std::vector<unsigned> draws = {1, 2, 3, 1000000004};
    std::size_t next = 0;
    const auto names = DrawTemporaryCopyNames(
        "C:\\Temp\\", [&] { return draws[next++]; },
        [&](const std::string& path) { return taken.insert(path).second; },
        [&](const std::string& path) {
            released.push_back(path);
            taken.erase(path);
        });
    EXPECT_EQ(names.program, "C:\\Temp\\4.exe"); // numbers stay below 10^9
    EXPECT_EQ(names.data, "C:\\Temp\\4.dat");
    EXPECT_EQ(names.batch, "C:\\Temp\\4.bat");
    EXPECT_EQ(released,
              (std::vector<std::string>{"C:\\Temp\\2.exe", "C:\\Temp\\3.dat", "C:\\Temp\\3.exe"}));

    const auto none = DrawTemporaryCopyNames(
        "C:\\Temp\\", [] { return 7u; }, [](const std::string&) { return false; },
        [](const std::string&) {}, 5);
    EXPECT_TRUE(none.program.empty());
}

TEST(SelfRemoval, BatchFileNamesOnlyTheProgramAndItself) {
    EXPECT_EQ(SelfDeleteBatchText("C:\\Temp\\4.exe", "C:\\Temp\\4.bat"),
              ":LOOP\r\nDEL \"C:\\Temp\\4.exe\"\r\nIF EXIST \"C:\\Temp\\4.exe\" GOTO LOOP\r\n"
              "DEL \"C:\\Temp\\4.bat\"\r\n");
    // %TEMP% in a folder's name is the folder's name, not the variable.
    EXPECT_EQ(SelfDeleteBatchText("C:\\50%TEMP%\\4.exe", "C:\\50%TEMP%\\4.bat"),
              ":LOOP\r\nDEL \"C:\\50%%TEMP%%\\4.exe\"\r\nIF EXIST \"C:\\50%%TEMP%%\\4.exe\" GOTO "
              "LOOP\r\nDEL \"C:\\50%%TEMP%%\\4.bat\"\r\n");
    // A silent first stage, moved aside while it ran, goes first.
    EXPECT_EQ(SelfDeleteBatchText("C:\\Temp\\4.exe", "C:\\Temp\\4.bat", "C:\\Temp\\4.old"),
              ":FIRST\r\nDEL \"C:\\Temp\\4.old\"\r\nIF EXIST \"C:\\Temp\\4.old\" GOTO FIRST\r\n"
              ":LOOP\r\nDEL \"C:\\Temp\\4.exe\"\r\nIF EXIST \"C:\\Temp\\4.exe\" GOTO LOOP\r\n"
              "DEL \"C:\\Temp\\4.bat\"\r\n");
}

} // namespace
} // namespace installer
