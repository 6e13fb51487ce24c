#include "installer/common/administrator.h"
#include "installer/common/version_code.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

// Wine's user holds administrator rights, as an installing user on Windows must.
TEST(Administrator, WineUserIsAdministrator) {
    EXPECT_TRUE(IsAdministrator());
}

TEST(SystemVersion, DefaultPrefixIsAnNT6Release) {
    const int code = SystemVersionCode();
    EXPECT_TRUE(code == 70 || code == 75 || code == 100) << code;
}

} // namespace
} // namespace installer
