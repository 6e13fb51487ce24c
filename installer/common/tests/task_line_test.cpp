#include "installer/common/task_line.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

TEST(TaskLine, FieldsCountFromOneAndMissingOnesAreEmpty) {
    const TaskFields fields("{ADDREGKEY}\x01"
                            "2\x01Software\\Demo\x01\x01");
    EXPECT_EQ(fields[1], "{ADDREGKEY}");
    EXPECT_EQ(fields.Number(2), 2);
    EXPECT_EQ(fields[3], "Software\\Demo");
    EXPECT_EQ(fields[4], "");
    EXPECT_EQ(fields[9], "");
    EXPECT_EQ(fields[0], "");
    EXPECT_EQ(fields.Number(4), 0);
    EXPECT_EQ(JoinTaskFields({"{DELETEFILE}", "C:\\a b.txt"}), "{DELETEFILE}\x01"
                                                               "C:\\a b.txt");
}

TEST(TaskLine, SystemFlagsByVersionCode) {
    struct Case {
        const char* flags;
        int code;
        bool runs;
    };
    const Case cases[] = {
        {"", 20, false},
        {"", 60, false},
        {"", 65, true},
        {"", 10, true},
        {"", 75, true},
        {"", 100, true},
        {"1,1,1,1,0,1", 60, false},
        {"1,1,1,1,0,1", 70, true},
        {"0,1,1,1,1,1", 20, false},
        {"1,0,1,1,1,1", 30, false},
        {"1,1,0,1,1,1", 40, false},
        {"1,1,1,0,1,1", 50, false},
        {"1,1,1,1,1,0", 70, false},
        {"1,1,1", 50, false},
        {"1,1,1", 40, true},
        {" 1, 1, 1, 1, 1, 1", 60, true},
        {"0,0,0,0,0,0", 65, true},
        {"1,1,1,1,$1,1", 60, true},
        {"1,1,1,1,x,1", 60, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemFlagsAllow(c.flags, c.code), c.runs)
            << "flags \"" << c.flags << "\" on code " << c.code;
}

} // namespace
} // namespace installer
