#include "installer/common/text_rules.h"

namespace installer {

char LowerCaseChar(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE))
        return static_cast<char>(byte + 32);
    return c;
}

std::string LowerCaseText(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = LowerCaseChar(c);
    return lower;
}

std::string_view TrimSpaces(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::string LowerTrimmed(std::string_view text) {
    return LowerCaseText(TrimSpaces(text));
}

bool SameText(std::string_view a, std::string_view b) {
    return LowerTrimmed(a) == LowerTrimmed(b);
}

std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from) {
    if (needle.empty() || from > text.size()) return std::string_view::npos;
    const std::string lowerText = LowerCaseText(text);
    return lowerText.find(LowerCaseText(needle), from);
}

std::optional<std::string> ReplaceNoCaseWithin(std::string_view text, std::string_view needle,
                                               std::string_view replacement, std::size_t limit) {
    if (needle.empty()) return std::string(text);
    const std::string lowerText = LowerCaseText(text);
    const std::string lowerNeedle = LowerCaseText(needle);
    std::string result;
    std::size_t done = 0;
    for (auto at = lowerText.find(lowerNeedle); at != std::string::npos;
         at = lowerText.find(lowerNeedle, done)) {
        // Checked before appending, so the result never grows far past the limit.
        if (result.size() + (at - done) + replacement.size() > limit) return std::nullopt;
        result.append(text.substr(done, at - done));
        result.append(replacement);
        done = at + needle.size();
    }
    if (result.size() + (text.size() - done) > limit) return std::nullopt;
    result.append(text.substr(done));
    return result;
}

std::string ReplaceNoCase(std::string_view text, std::string_view needle,
                          std::string_view replacement) {
    return *ReplaceNoCaseWithin(text, needle, replacement, std::string::npos);
}

} // namespace installer
