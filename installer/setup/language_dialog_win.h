// The language dialog: the user picks one of the installer's languages.
#pragma once

#include "installer/setup/installer_data.h"

#include <string>
#include <vector>

namespace installer {

// The name of the chosen language. Never returns when the user quits, nor when the
// window cannot be opened (both end the program).
std::string ChooseLanguage(const std::vector<LanguageFileEntry>& languages);

// The names the list shows (empty names left out) and the index preselected in them:
// the last one named "english" in any letter case, else the first.
struct LanguageChoices {
    std::vector<std::string> names;
    int preselected = 0;
};
LanguageChoices LanguageListOf(const std::vector<LanguageFileEntry>& languages);

} // namespace installer
