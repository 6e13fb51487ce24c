#include "pictoraft/common/settings_number.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace pictoraft {

int ParseSettingsInteger(const std::wstring& text, int fallback) {
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == L'-' || text[at] == L'+')) negative = text[at++] == L'-';
    int base = 10;
    if (text.size() - at > 2 && text[at] == L'0' &&
        (text[at + 1] == L'x' || text[at + 1] == L'X')) {
        base = 16;
        at += 2;
    }
    if (at >= text.size()) return fallback;
    std::uint64_t value = 0;
    for (; at < text.size(); ++at) {
        const wchar_t c = text[at];
        int digit;
        if (c >= L'0' && c <= L'9')
            digit = c - L'0';
        else if (base == 16 && c >= L'a' && c <= L'f')
            digit = c - L'a' + 10;
        else if (base == 16 && c >= L'A' && c <= L'F')
            digit = c - L'A' + 10;
        else
            return fallback;
        value = value * base + static_cast<std::uint64_t>(digit);
        if (value > 0xFFFFFFFFull) return fallback;
    }
    // Hexadecimal numbers name all 32 bits, as colours with the top bit set do. The
    // sign is applied in 64 bits: "-0x80000000" would otherwise negate the smallest int.
    const std::int64_t magnitude =
        base == 16 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(value))
                   : static_cast<std::int64_t>(value);
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue < std::numeric_limits<int>::min() ||
        signedValue > std::numeric_limits<int>::max())
        return fallback;
    return static_cast<int>(signedValue);
}

int ParseSettingsInteger(const std::wstring& text, int fallback, int minimum, int maximum) {
    return std::clamp(ParseSettingsInteger(text, fallback), minimum, maximum);
}

} // namespace pictoraft
