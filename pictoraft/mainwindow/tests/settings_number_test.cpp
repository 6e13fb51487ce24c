#include "pictoraft/mainwindow/settings_number.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsNumber, ReadsDecimalAndHexadecimalAndFallsBackOnAnythingElse) {
    const struct {
        const wchar_t* text;
        int expected;
    } cases[] = {
        {L"6", 6},
        {L"-1", -1},
        {L"+12", 12},
        {L"1200", 1200},
        {L"0x10", 16},
        {L"0XfF", 255},
        {L"0x80000008", -2147483640},
        {L"-2147483640", -2147483640},
        {L"", 99},
        {L"abc", 99},
        {L"12abc", 99},
        {L" 5", 99},
        {L"0x", 99},
        {L"-", 99},
        {L"2147483648", 99},
        {L"0x100000000", 99},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pictoraft::ParseSettingsInteger(c.text, 99), c.expected)
            << static_cast<const void*>(c.text);
}

} // namespace
