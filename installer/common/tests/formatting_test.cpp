#include "installer/common/formatting.h"

#include <gtest/gtest.h>

namespace installer {
namespace {

TEST(FormatSize, Examples) {
    struct Case {
        std::uint64_t bytes;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {0, 1, "0 B"},
        {1, 1, "1 B"},
        {1023, 1, "1023 B"},
        {1024, 1, "1.0 KB"},
        {1536, 1, "1.5 KB"},
        {1536, 0, "2 KB"},
        {2560, 0, "2 KB"}, // a tie goes to the even digit, as printf rounds
        {1126, 2, "1.10 KB"},
        {1023 * 1024 + 1000, 2, "1023.98 KB"},
        {1048576, 1, "1.0 MB"},
        {1048575, 1, "1024.0 KB"},
        {5ull * 1024 * 1024 * 1024, 2, "5.00 GB"},
        {1ull << 40, 1, "1.0 TB"},
        {1ull << 50, 1, "1.0 PB"},
        {3ull << 60, 1, "3.0 EB"},
        {~0ull, 1, "16.0 EB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSize(c.bytes, c.decimals), c.text) << c.bytes;
}

TEST(ZeroPadded, FillsToTheWidthAndNeverCuts) {
    EXPECT_EQ(ZeroPadded(42, 4), "0042");
    EXPECT_EQ(ZeroPadded(0, 3), "000");
    EXPECT_EQ(ZeroPadded(12345, 2), "12345");
    EXPECT_EQ(ZeroPadded(7, 0), "7");
}

const TimeWords kEnglish{"hour", "hours", "minute", "minutes", "second", "seconds", "n/a"};

TEST(RemainingTimeText, Examples) {
    struct Case {
        std::int64_t elapsed;
        double percent;
        const char* text;
    };
    const Case cases[] = {
        {30, 50.0, "30 seconds"},
        {3725, 50.0, "1 hour 2 minutes 5 seconds"},
        {120, 50.0, "2 minutes 0 seconds"},
        {1, 50.0, "1 second"},
        {61, 50.0, "1 minute 1 second"},
        {7200, 50.0, "2 hours 0 seconds"},
        {216000 + 5, 50.0, "5 seconds"}, // hours start again after 60
        {10, 0.0, "n/a"},                // no progress yet
        {10, 100.0, "n/a"},              // nothing left
        {0, 50.0, "1 second"},           // same second counts as one elapsed second
        {10, 1e-300, "n/a"},             // a rate too small for single precision
        {-30, 50.0, "30 seconds"},       // a clock set back: never a negative time
        {10, 100.0001, "n/a"},           // a percent just past the end
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemainingTimeTextAt(1000000 + c.elapsed, 1000000, c.percent, kEnglish), c.text)
            << c.elapsed << "s, " << c.percent << '%';
}

TEST(RemainingTimeText, HugeRemainderStaysInRange) {
    // 1e-30 percent per second leaves more seconds than any integer holds.
    const std::string text = RemainingTimeTextAt(1, 0, 1e-30, kEnglish);
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text, "n/a");
}

TEST(RemainingTimeText, UsesTheLocalClock) {
    const std::int64_t start = LocalTimeSeconds();
    EXPECT_EQ(RemainingTimeText(start - 30, 50.0, kEnglish).find("second") != std::string::npos,
              true);
}

} // namespace
} // namespace installer
