// The installer's INI reader: one process-wide entry list that the script, the
// language files and the uninstall data share in turn. A caller parses, reads
// what it needs and clears before the next text is parsed for another purpose.
// Used by one thread at a time, so it is not locked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace installer {

struct IniEntry {
    std::string section;
    std::string key;
    std::string value;
};

struct IniPair {
    std::string key;
    std::string value;
};

// Appends the entries of `text` to the list; returns how many this call added.
// Lines end at CR only: a text with LF-only line ends is a single line.
int IniParse(std::string_view text);

// Value of the first entry whose section and key match (lower-cased and trimmed),
// or the empty text.
std::string IniRead(std::string_view section, std::string_view key);

// The value read by the number rule; 0 for an absent key.
std::int32_t IniReadNumber(std::string_view section, std::string_view key);

// All (key, value) pairs of every section of that name, in list order.
std::vector<IniPair> IniSection(std::string_view section);

void IniClear();

// The whole list, in order; for readers that walk it themselves.
const std::vector<IniEntry>& IniEntries();

} // namespace installer
