#include "installer/common/ini.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace installer {
namespace {

using ::testing::ElementsAre;
using ::testing::FieldsAre;

class Ini : public ::testing::Test {
protected:
    void SetUp() override { IniClear(); }
    void TearDown() override { IniClear(); }
};

TEST_F(Ini, ParsesSectionsKeysAndValues) {
    const int added = IniParse("top=1\r\n"
                               "; a comment\r\n"
                               "\r\n"
                               "[GeneralInformation]\r\n"
                               "  ProgramName  =  a = b  \r\n"
                               "no equals sign\r\n"
                               "=empty key\r\n"
                               "[ Spaced ]\r\n"
                               "Key=\r\n");
    EXPECT_EQ(added, 5);
    EXPECT_THAT(IniEntries(), ElementsAre(FieldsAre("", "top", "1"),
                                          FieldsAre("GeneralInformation", "ProgramName", "a = b"),
                                          FieldsAre("GeneralInformation", "", "no equals sign"),
                                          FieldsAre("GeneralInformation", "", "empty key"),
                                          FieldsAre(" Spaced ", "Key", "")));
}

TEST_F(Ini, LineEndRules) {
    struct Case {
        const char* name;
        std::string text;
        int entries;
    };
    const Case cases[] = {
        {"CR LF", "[s]\r\na=1\r\nb=2\r\n", 2},
        {"CR alone", "[s]\ra=1\rb=2", 2},
        {"LF alone is one line", "[s]\na=1\nb=2\n", 1},
        {"empty", "", 0},
        {"only spaces and comments", "   \r\n;x=1\r\n", 0},
        {"last line without end", "[s]\r\na=1", 1},
    };
    for (const auto& c : cases) {
        IniClear();
        EXPECT_EQ(IniParse(c.text), c.entries) << c.name;
    }
}

TEST_F(Ini, LfOnlyTextBecomesOneEntryWithoutKeys) {
    IniParse("[GeneralInformation]\nProgramName=Demo\n");
    EXPECT_EQ(IniRead("GeneralInformation", "ProgramName"), "");
    // The whole text is one line: its key is everything before the first "=".
    ASSERT_EQ(IniEntries().size(), 1u);
    EXPECT_EQ(IniEntries()[0].section, "");
    EXPECT_EQ(IniEntries()[0].key, "[GeneralInformation]ProgramName");
    EXPECT_EQ(IniEntries()[0].value, "Demo");
}

TEST_F(Ini, ReadMatchesSectionAndKeyIgnoringCaseAndSpaces) {
    IniParse("[generalinformation]\r\nprogramname=Demo\r\n[ Other ]\r\n Key =v\r\n");
    EXPECT_EQ(IniRead("GeneralInformation", "ProgramName"), "Demo");
    EXPECT_EQ(IniRead(" GENERALINFORMATION ", " PROGRAMNAME "), "Demo");
    EXPECT_EQ(IniRead("other", "key"), "v");
    EXPECT_EQ(IniRead("GeneralInformation", "Missing"), "");
    EXPECT_EQ(IniRead("Missing", "ProgramName"), "");
}

TEST_F(Ini, RepeatedKeysAndSections) {
    IniParse("[s]\r\nk=first\r\nk=second\r\n[t]\r\nk=other\r\n[S]\r\nj=third\r\n");
    EXPECT_EQ(IniRead("s", "k"), "first");
    EXPECT_THAT(IniSection("s"), ElementsAre(FieldsAre("k", "first"), FieldsAre("k", "second"),
                                             FieldsAre("j", "third")));
    EXPECT_TRUE(IniSection("missing").empty());
}

TEST_F(Ini, NumbersFollowTheNumberRule) {
    IniParse("[n]\r\nhex=$1\r\nbin=%10\r\nstray=7abc\r\ntext=abc\r\n");
    EXPECT_EQ(IniReadNumber("n", "hex"), 1);
    EXPECT_EQ(IniReadNumber("n", "bin"), 2);
    EXPECT_EQ(IniReadNumber("n", "stray"), 7);
    EXPECT_EQ(IniReadNumber("n", "text"), 0);
    EXPECT_EQ(IniReadNumber("n", "absent"), 0);
}

TEST_F(Ini, SeveralTextsAccumulateUntilCleared) {
    EXPECT_EQ(IniParse("[a]\r\nx=1\r\n"), 1);
    EXPECT_EQ(IniParse("y=2\r\n"), 1); // a new text starts in the unnamed section
    EXPECT_EQ(IniRead("a", "x"), "1");
    EXPECT_EQ(IniRead("", "y"), "2");
    IniClear();
    EXPECT_TRUE(IniEntries().empty());
    EXPECT_EQ(IniRead("a", "x"), "");
}

TEST_F(Ini, SectionHeaderNeedsBothBrackets) {
    IniParse("[open\r\n]close[\r\n[]\r\nk=v\r\n");
    EXPECT_THAT(IniEntries(), ElementsAre(FieldsAre("", "", "[open"), FieldsAre("", "", "]close["),
                                          FieldsAre("", "k", "v")));
}

} // namespace
} // namespace installer
