#include "installer/common/version_code.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

TEST(VersionCode, TableOfReleases) {
    using P = OsVersion::Platform;
    struct Case {
        OsVersion version;
        int code;
    };
    const Case cases[] = {
        {{P::Windows9x, 4, 0, true}, 10},    {{P::Windows9x, 4, 10, true}, 30},
        {{P::Windows9x, 4, 90, true}, 40},   {{P::Windows9x, 4, 50, true}, 100},
        {{P::Windows9x, 5, 0, true}, 100},   {{P::WindowsNT, 3, 51, true}, 5},
        {{P::WindowsNT, 4, 0, false}, 20},   {{P::WindowsNT, 5, 0, false}, 50},
        {{P::WindowsNT, 5, 1, true}, 60},    {{P::WindowsNT, 5, 2, true}, 60},
        {{P::WindowsNT, 5, 2, false}, 65},   {{P::WindowsNT, 5, 3, true}, 100},
        {{P::WindowsNT, 6, 0, true}, 70},    {{P::WindowsNT, 6, 1, true}, 70},
        {{P::WindowsNT, 6, 3, true}, 70},    {{P::WindowsNT, 6, 0, false}, 75},
        {{P::WindowsNT, 6, 1, false}, 75},   {{P::WindowsNT, 10, 0, true}, 100},
        {{P::WindowsNT, 10, 0, false}, 100}, {{P::Other, 6, 1, true}, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VersionCodeFor(c.version), c.code)
            << static_cast<int>(c.version.platform) << ' ' << c.version.major << '.'
            << c.version.minor << (c.version.workstation ? " workstation" : " server");
}

} // namespace
} // namespace installer
