#include "installer/common/autoexec.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

TEST(Autoexec, AddingAppendsASetLineWithoutLineEnd) {
    EXPECT_EQ(AutoexecWithVariable("", " DEMO ", " C:\\Demo "), "SET DEMO=C:\\Demo");
    EXPECT_EQ(AutoexecWithVariable("@ECHO OFF\r\nPATH C:\\DOS", "X", "1"),
              "@ECHO OFF\r\nPATH C:\\DOS\r\nSET X=1");
    EXPECT_EQ(AutoexecWithVariable("A\nB\rC\r\n", "X", "1"), "A\r\nB\r\nC\r\nSET X=1");
    // Twice for one name gives two lines, as the file format allows.
    EXPECT_EQ(AutoexecWithVariable(AutoexecWithVariable("", "X", "1"), "X", "2"),
              "SET X=1\r\nSET X=2");
}

TEST(Autoexec, RemovingDropsOnlyThatVariablesSetLines) {
    const std::string text = "@ECHO OFF\r\n  SET DEMO=1  \r\nset demo=2\r\nSET DEMOS=3\r\n"
                             "SET OTHER=4\r\nREM reset demo=5\r\nPATH C:\\DOS";
    EXPECT_EQ(AutoexecWithoutVariable(text, " Demo "),
              "@ECHO OFF\r\nSET DEMOS=3\r\nSET OTHER=4\r\nREM reset demo=5\r\nPATH C:\\DOS\r\n");
    EXPECT_EQ(AutoexecWithoutVariable("", "X"), "");
}

} // namespace
} // namespace installer
