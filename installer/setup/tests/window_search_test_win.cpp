#include "installer/setup/prerequisites_win.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

TEST(FindWindowByTitle, WholeTitleOrContainedTitleIgnoringCaseAndSpaces) {
    HWND window = ::CreateWindowExA(0, "STATIC", "  Demo Viewer - Picture.dmo ", WS_OVERLAPPED, 0,
                                    0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    struct Case {
        const char* title;
        int mode;
        bool found;
    };
    const Case cases[] = {
        {"demo viewer", 1, true},
        {"demo viewer", 0, false},
        {" DEMO VIEWER - PICTURE.DMO", 0, true},
        {"picture.dmo", 1, true},
        {"demo viewer", 2, false},
        {"", 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindWindowByTitle(c.title, c.mode) == window, c.found)
            << "\"" << c.title << "\" mode " << c.mode;
    ::DestroyWindow(window);
}

TEST(EnumerateSubkeys, ListsTheSubkeysWithTheirPaths) {
    const char* base = "Software\\setupstub-test\\Enumerate";
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\setupstub-test\\Enumerate\\A\\Deep",
                                0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ::RegCloseKey(key);
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\setupstub-test\\Enumerate\\B", 0,
                                nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ::RegCloseKey(key);

    std::vector<std::string> flat, deep;
    EnumerateSubkeys(HKEY_CURRENT_USER, std::string("\\") + base, false,
                     [&](HKEY, const std::string& path) { flat.push_back(path); });
    EnumerateSubkeys(HKEY_CURRENT_USER, base, true,
                     [&](HKEY, const std::string& path) { deep.push_back(path); });
    for (const char* made : {"\\A\\Deep", "\\A", "\\B", ""})
        ::RegDeleteKeyA(HKEY_CURRENT_USER, (std::string(base) + made).c_str());
    ::RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\setupstub-test");

    const std::string prefix = std::string(base) + "\\";
    EXPECT_EQ(flat, (std::vector<std::string>{prefix + "A", prefix + "B"}));
    EXPECT_EQ(deep, (std::vector<std::string>{prefix + "A", prefix + "A\\Deep", prefix + "B"}));
}

} // namespace
} // namespace installer
