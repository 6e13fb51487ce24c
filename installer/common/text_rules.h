// How the installer compares and searches its 8-bit texts: section names, keys,
// language names, window titles and variables all match without regard to letter
// case, where "letter" means A-Z and the Latin-1 capitals, nothing else.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace installer {

// A-Z and 0xC0-0xDE become their small forms (+32); every other byte is kept.
char LowerCaseChar(char c);
std::string LowerCaseText(std::string_view text);

// Removes leading and trailing spaces (byte 32 only; tabs and line breaks stay).
std::string_view TrimSpaces(std::string_view text);

// Lower-cased and trimmed: the form in which names are compared.
std::string LowerTrimmed(std::string_view text);
bool SameText(std::string_view a, std::string_view b);

// Position of `needle` in `text` ignoring letter case, or npos.
std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from = 0);

// Replaces every occurrence of `needle`, ignoring letter case, by `replacement`.
// The inserted text is not searched again.
std::string ReplaceNoCase(std::string_view text, std::string_view needle,
                          std::string_view replacement);

// The same, or nothing when the result would be longer than `limit` bytes; the
// work stops there, so a hostile text cannot make it allocate much more.
std::optional<std::string> ReplaceNoCaseWithin(std::string_view text, std::string_view needle,
                                               std::string_view replacement, std::size_t limit);

} // namespace installer
