#include "installer/setup/fit_path_text.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

// Every character 10 pixels wide.
int Monospaced(std::string_view text) {
    return static_cast<int>(text.size()) * 10;
}

TEST(FitPathText, KeepsTheStartOfFolderAndFileName) {
    struct Case {
        const char* text;
        int width;
        const char* fitted;
    };
    const Case cases[] = {
        {"C:\\short.txt", 440, "C:\\short.txt"},
        {"C:\\short.txt", 120, "C:\\short.txt"}, // exactly the width still fits
        // The gap takes 40 of 200 pixels; growing stops once the result reaches 160.
        {"Extracting: C:\\Program Files\\Demo\\data\\sub\\a-long-file-name.bin", 200,
         "Extrac\\..\\a-long"},
        // A file part shorter than the folder part is used up first.
        {"C:\\Program Files\\Demo\\Data\\a.txt", 200, "C:\\Prog\\..\\a.txt"},
        {"no-separators-at-all-in-this-text", 100, "\\..\\no"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitPathText(c.text, c.width, Monospaced), c.fitted) << c.text;
}

TEST(FitPathText, AWidthTooSmallForAnythingStillEnds) {
    EXPECT_EQ(FitPathText("C:\\a\\b.txt", 0, Monospaced), "C\\..\\b");
    EXPECT_EQ(FitPathText("C:\\", 10, Monospaced), "C\\..\\");
}

} // namespace
} // namespace installer
