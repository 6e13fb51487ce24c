// Language files: finding the chosen one, loading its texts and filling in the
// product's values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace installer {

// One language file of the installer data, in archive order.
struct LanguageFile {
    std::string name; // [Information] Name
    std::string text; // the whole file
};

// The text of the first file whose name matches (lower-cased and trimmed), or "".
std::string FindLanguage(const std::vector<LanguageFile>& languages, std::string_view name);

// Parses the file into the INI entry list and sets the installer texts ("<br>" in
// any letter case becomes CR LF) and the uninstaller texts (unchanged). The entries
// stay in the list for the script to be read after them. Returns 0 when the text
// gives no entry ("Error parsing language data!" then ends the installer), else 1.
int LoadLanguage(std::string_view fileText);

// Replaces $APPNAME$, $APPVERSION$, $APPWEBSITE$, $SUPPORTEMAIL$ and $COMPANYNAME$,
// in that order and in any letter case, by the script's values in every installer text.
// Returns 0, with the texts unchanged, when a text would grow past
// kLongestExpandedText: damaged script data, which ends the installer with installer
// texts 1 and 2 as a script that cannot be parsed does. Otherwise 1.
[[nodiscard]] int ApplyProgramValues();

} // namespace installer
