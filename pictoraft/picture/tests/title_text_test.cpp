#include "pictoraft/picture/title_text.h"

#include <gtest/gtest.h>

namespace pictoraft {
namespace {

TEST(DefaultTitle, DropsOnlyTheLastExtension) {
    const struct {
        const char* path;
        const wchar_t* title;
    } cases[] = {
        {"folder/holiday.jpg", L"holiday"},
        {"folder/my photo.v2.jpg", L"my photo.v2"},
        {"folder/ spaced  name .jpg", L" spaced  name "},
        {"folder/no extension", L"no extension"},
        {"folder/.jpg", L""},
        {"trailing.", L"trailing"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DefaultTitle(c.path), c.title) << c.path;
}

} // namespace
} // namespace pictoraft
