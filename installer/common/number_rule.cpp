#include "installer/common/number_rule.h"

#include <optional>

namespace installer {
namespace {

std::optional<unsigned> DigitValue(char c, unsigned base) {
    unsigned value = 0;
    if (c >= '0' && c <= '9')
        value = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f')
        value = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
        value = static_cast<unsigned>(c - 'A' + 10);
    else
        return std::nullopt;
    if (value >= base) return std::nullopt;
    return value;
}

} // namespace

std::int32_t ReadNumber(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    unsigned base = 10;
    if (at < text.size() && text[at] == '$') {
        base = 16;
        ++at;
    } else if (at < text.size() && text[at] == '%') {
        base = 2;
        ++at;
    }
    // Unsigned arithmetic wraps without undefined behaviour; the final cast keeps
    // the low 32 bits, as a 32-bit signed integer would hold them.
    std::uint32_t value = 0;
    for (; at < text.size(); ++at) {
        const auto digit = DigitValue(text[at], base);
        if (!digit) break;
        value = value * base + *digit;
    }
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

} // namespace installer
