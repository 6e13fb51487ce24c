#include "installer/common/number_rule.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

TEST(NumberRule, ReadsTheWrittenForms) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"$1", 1},
        {"$ff", 255},
        {"$FF", 255},
        {"%10", 2},
        {"%102", 2}, // stops at the first digit that is not binary
        {"7abc", 7},
        {"  \t 12", 12},
        {"-5", -5},
        {"+5", 5},
        {"-$10", -16},
        {"", 0},
        {"abc", 0},
        {"$", 0},
        {"%", 0},
        {"-", 0},
        {"$g1", 0},
        {"1 2", 1},
        {" - 3", 0}, // no space allowed after the sign
        {"2147483647", 2147483647},
        {"2147483648", -2147483647 - 1}, // wraps like a signed 32-bit integer
        {"-2147483648", -2147483647 - 1},
        {"$FFFFFFFF", -1},
        {"$100000001", 1},
        {"16777215", 16777215},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadNumber(c.text), c.value) << '"' << c.text << '"';
}

} // namespace
} // namespace installer
