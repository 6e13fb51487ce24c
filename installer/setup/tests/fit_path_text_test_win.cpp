#include "installer/setup/fit_path_text_win.h"

#include <gtest/gtest.h>

#include <string>

namespace installer {
namespace {

int WidthInDefaultFont(const std::string& text) {
    const HDC dc = ::GetDC(nullptr);
    const HGDIOBJ previous = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, previous);
    ::ReleaseDC(nullptr, dc);
    return size.cx;
}

TEST(FitPathTextInAWindowFont, LongStatusLinesComeDownToTheWidth) {
    const std::string shortText = "Extracting: C:\\Demo\\a.txt";
    EXPECT_EQ(FitPathText(nullptr, shortText, 440), shortText);

    const std::string longText = "Extracting: C:\\Program Files\\Demo Company\\Demo Program\\"
                                 "resources\\pictures\\large\\a-rather-long-picture-name-"
                                 "that-goes-on-and-on.jpg";
    ASSERT_GT(WidthInDefaultFont(longText), 440);
    const std::string fitted = FitPathText(nullptr, longText, 440);
    EXPECT_NE(fitted.find("\\..\\"), std::string::npos) << fitted;
    EXPECT_EQ(fitted.rfind("Extracting: C:\\Program", 0), 0u) << fitted;
    EXPECT_NE(fitted.find("\\..\\a-rather"), std::string::npos) << fitted;
    EXPECT_LE(WidthInDefaultFont(fitted), 440);
    EXPECT_GE(WidthInDefaultFont(fitted), 440 - 2 * WidthInDefaultFont("\\..\\"));
}

} // namespace
} // namespace installer
