#include "installer/common/formatting.h"

#include "installer/common/text_rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>

namespace installer {
namespace {

constexpr std::array<const char*, 7> kSizeUnits = {"B", "KB", "MB", "GB", "TB", "PB", "EB"};

// value with `decimals` digits after the point (at most 9), ties to even as printf
// rounds them. A size over a power of 1024 is exact in binary, and so is its scaled value.
std::string Fixed(double value, int decimals) {
    decimals = std::clamp(decimals, 0, 9);
    std::uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const auto scaled = static_cast<std::uint64_t>(std::nearbyint(value * double(scale)));
    std::string text = std::to_string(scaled / scale);
    if (decimals > 0) text += "." + ZeroPadded(scaled % scale, decimals);
    return text;
}

// Days from 1970-01-01 to a civil date (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

} // namespace

std::string ZeroPadded(std::uint64_t value, int width) {
    std::string digits = std::to_string(value);
    if (int(digits.size()) < width) digits.insert(0, std::size_t(width) - digits.size(), '0');
    return digits;
}

std::string FormatSize(std::uint64_t bytes, int decimals) {
    int unit = 0;
    if (bytes != 0) {
        const float ratio = std::log(static_cast<float>(bytes)) / std::log(1024.0f);
        unit = static_cast<int>(std::floor(ratio));
    }
    // Single-precision logarithms can land just past the last unit for sizes near
    // 2^64; keep the index inside the unit list.
    if (unit < 0) unit = 0;
    if (unit >= static_cast<int>(kSizeUnits.size())) unit = static_cast<int>(kSizeUnits.size()) - 1;
    if (decimals < 0) decimals = 0;
    double divisor = 1;
    for (int i = 0; i < unit; ++i)
        divisor *= 1024;
    const double value = static_cast<double>(bytes) / divisor;
    return Fixed(value, unit > 0 ? decimals : 0) + " " + kSizeUnits[static_cast<std::size_t>(unit)];
}

std::string RemainingTimeTextAt(std::int64_t nowSeconds, std::int64_t startSeconds,
                                double percentDone, const TimeWords& words) {
    const std::int64_t elapsed = nowSeconds == startSeconds ? 1 : nowSeconds - startSeconds;
    const float rate = static_cast<float>(percentDone / static_cast<double>(elapsed));
    if (rate == 0.0f || !std::isfinite(rate)) return words.notAvailable;
    // Rounded to nearest, halves to even (the default rounding mode).
    const double remaining = std::nearbyint(std::fabs((100.0 - percentDone) / rate));
    if (remaining == 0.0 || !std::isfinite(remaining)) return words.notAvailable;

    // Remainders in floating point: a tiny rate gives more seconds than any integer holds.
    const auto hours = static_cast<int>(std::fmod(remaining, 216000.0) / 3600.0);
    const auto minutes = static_cast<int>(std::fmod(remaining, 3600.0) / 60.0);
    const auto seconds = static_cast<int>(std::fmod(remaining, 60.0));

    std::string text;
    if (hours != 0)
        text += std::to_string(hours) + " " + (hours == 1 ? words.hour : words.hours) + " ";
    if (minutes != 0)
        text += std::to_string(minutes) + " " + (minutes == 1 ? words.minute : words.minutes) + " ";
    text += std::to_string(seconds) + " " + (seconds == 1 ? words.second : words.seconds);
    return std::string(TrimSpaces(text));
}

std::string RemainingTimeText(std::int64_t startSeconds, double percentDone,
                              const TimeWords& words) {
    return RemainingTimeTextAt(LocalTimeSeconds(), startSeconds, percentDone, words);
}

std::int64_t LocalTimeSeconds() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    const std::int64_t days =
        DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                      static_cast<unsigned>(local.tm_mday));
    return days * 86400 + local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

} // namespace installer
