#include "pictoraft/common/settings_number.h"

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
        {L"-2147483648", -2147483647 - 1},
        {L"-0x80000000", 99}, // 2147483648: not an int
        {L"-0x7FFFFFFF", -2147483647},
        {L"-0xFFFFFFFF", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pictoraft::ParseSettingsInteger(c.text, 99), c.expected)
            << static_cast<const void*>(c.text);
}

TEST(SettingsNumber, ClampsToTheRangeOfItsControl) {
    const struct {
        const wchar_t* text;
        int expected;
    } cases[] = {
        {L"100000", 400}, {L"50", 50},          {L"0", 1},           {L"-2147483648", 1},
        {L"junk", 8},     {L"0x7FFFFFFF", 400}, {L"-0x80000000", 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pictoraft::ParseSettingsInteger(c.text, 8, 1, 400), c.expected)
            << static_cast<const void*>(c.text);
    // A scrambler key is 16 bits: a larger one is the largest, not its low bits.
    EXPECT_EQ(pictoraft::ParseSettingsInteger(L"99999999", 31467, 0, 65535), 65535);
}

} // namespace
