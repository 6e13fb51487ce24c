#include "installer/common/ini.h"

#include "installer/common/number_rule.h"
#include "installer/common/text_rules.h"

namespace installer {
namespace {

std::vector<IniEntry>& EntryList() {
    static std::vector<IniEntry> entries;
    return entries;
}

std::string CleanLine(std::string_view piece) {
    std::string line;
    line.reserve(piece.size());
    for (char c : piece)
        if (c != '\r' && c != '\n') line.push_back(c);
    return std::string(TrimSpaces(line));
}

// Whether a stored name, trimmed and lower-cased, equals an already lowered and
// trimmed one; compared in place, since a script's start reads every key this way.
bool MatchesLowered(std::string_view stored, std::string_view wantedLower) {
    stored = TrimSpaces(stored);
    if (stored.size() != wantedLower.size()) return false;
    for (std::size_t i = 0; i < stored.size(); ++i)
        if (LowerCaseChar(stored[i]) != wantedLower[i]) return false;
    return true;
}

} // namespace

int IniParse(std::string_view text) {
    auto& entries = EntryList();
    const std::size_t before = entries.size();
    std::string section;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto end = text.find('\r', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string line = CleanLine(text.substr(start, end - start));
        start = end + 1;

        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            entries.push_back({section, {}, line});
        } else {
            entries.push_back({section, std::string(TrimSpaces(line.substr(0, equals))),
                               std::string(TrimSpaces(line.substr(equals + 1)))});
        }
    }
    return static_cast<int>(entries.size() - before);
}

std::string IniRead(std::string_view section, std::string_view key) {
    const std::string wantedSection = LowerTrimmed(section);
    const std::string wantedKey = LowerTrimmed(key);
    for (const auto& entry : EntryList())
        if (MatchesLowered(entry.key, wantedKey) && MatchesLowered(entry.section, wantedSection))
            return entry.value;
    return {};
}

std::int32_t IniReadNumber(std::string_view section, std::string_view key) {
    return ReadNumber(IniRead(section, key));
}

std::vector<IniPair> IniSection(std::string_view section) {
    const std::string wanted = LowerTrimmed(section);
    std::vector<IniPair> pairs;
    for (const auto& entry : EntryList())
        if (MatchesLowered(entry.section, wanted)) pairs.push_back({entry.key, entry.value});
    return pairs;
}

void IniClear() {
    EntryList().clear();
}

const std::vector<IniEntry>& IniEntries() {
    return EntryList();
}

} // namespace installer
