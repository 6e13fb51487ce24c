// Sizes and remaining times as the wizard shows them.
#pragma once

#include <cstdint>
#include <string>

namespace installer {

// value in decimal digits, at least `width` of them (leading zeros): "0042". The
// installer programs write numbers this way instead of through printf, whose
// implementation would add about 45 KB to each of them.
std::string ZeroPadded(std::uint64_t value, int width);

// "0 B", "1023 B", "1.5 KB": the unit is the largest power of 1024 not above the
// size; bytes are written without decimals, larger units with `decimals`.
std::string FormatSize(std::uint64_t bytes, int decimals);

// The words the remaining-time text is made of (installer texts 81 to 87).
struct TimeWords {
    std::string hour, hours, minute, minutes, second, seconds, notAvailable;
};

// Time left for the rest of 100 percent at the rate reached since `startSeconds`,
// for example "1 hour 2 minutes 5 seconds"; `nowSeconds` is the same clock.
std::string RemainingTimeTextAt(std::int64_t nowSeconds, std::int64_t startSeconds,
                                double percentDone, const TimeWords& words);

// The same against the current local date and time.
std::string RemainingTimeText(std::int64_t startSeconds, double percentDone,
                              const TimeWords& words);

// Current local date and time counted in whole seconds (the clock of the above).
std::int64_t LocalTimeSeconds();

} // namespace installer
