#include "installer/common/text_rules.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

TEST(TextRules, LowerCasesAsciiAndLatin1CapitalsOnly) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"ProgramName", "programname"},
        {"\xC0\xC9\xD6\xDE", "\xE0\xE9\xF6\xFE"}, // Latin-1 capitals
        {"\xD7", "\xF7"},                         // inside the range, mapped like the rest
        {"\xDF\xBF\xE0", "\xDF\xBF\xE0"},         // outside the range: kept
        {"[@]^_`{", "[@]^_`{"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LowerCaseText(c.in), c.out) << c.in;
}

TEST(TextRules, TrimsSpacesButNothingElse) {
    EXPECT_EQ(TrimSpaces("  a b  "), "a b");
    EXPECT_EQ(TrimSpaces("\ta\t"), "\ta\t");
    EXPECT_EQ(TrimSpaces("    "), "");
    EXPECT_EQ(TrimSpaces(""), "");
}

TEST(TextRules, SameTextIgnoresCaseAndSurroundingSpaces) {
    EXPECT_TRUE(SameText(" English ", "english"));
    EXPECT_TRUE(SameText("\xC4rger", "\xE4RGER"));
    EXPECT_FALSE(SameText("English", "Englisch"));
    EXPECT_FALSE(SameText("a b", "ab"));
}

TEST(TextRules, ReplaceNoCaseReplacesEveryOccurrenceOnce) {
    struct Case {
        std::string text, needle, replacement, out;
    };
    const Case cases[] = {
        {"a<BR>b<br>c", "<br>", "\r\n", "a\r\nb\r\nc"},
        {"$AppName$ $appname$", "$APPNAME$", "Demo", "Demo Demo"},
        {"xx", "x", "xx", "xxxx"}, // the replacement is not searched again
        {"none", "<br>", "!", "none"},
        {"abc", "", "!", "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceNoCase(c.text, c.needle, c.replacement), c.out) << c.text;
}

TEST(TextRules, FindNoCase) {
    EXPECT_EQ(FindNoCase("C:\\Program Files", "program"), 3u);
    EXPECT_EQ(FindNoCase("abc", "d"), std::string::npos);
    EXPECT_EQ(FindNoCase("abcabc", "ABC", 1), 3u);
}

TEST(TextRules, ReplaceNoCaseWithinStopsAtTheLimit) {
    EXPECT_EQ(ReplaceNoCaseWithin("a<X>b<x>", "<x>", "12", 6),
              std::optional<std::string>("a12b12"));
    EXPECT_FALSE(ReplaceNoCaseWithin("a<X>b<x>", "<x>", "123", 6));
    EXPECT_FALSE(ReplaceNoCaseWithin("abcdefgh", "<x>", "", 6)) << "the unchanged tail counts too";
    EXPECT_FALSE(ReplaceNoCaseWithin("<x>", "<x>", std::string(1000, 'v'), 999));
}

} // namespace
} // namespace installer
