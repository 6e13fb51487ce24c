// The texts of the chosen language: installer texts by number, uninstaller texts
// in file order. Filled once at the start of the wizard, read-only afterwards.
#pragma once

#include <string>
#include <vector>

namespace installer {

// Text number n (from 1); the empty text for 0 and any number past the last.
std::string InstallerText(int n);
int InstallerTextCount();

// As written in the language file, placeholders included: the uninstaller fills them.
const std::vector<std::string>& UninstallerTexts();

// Replaces all texts; used by the language loader.
void SetLanguageTexts(std::vector<std::string> installerTexts,
                      std::vector<std::string> uninstallerTexts);

} // namespace installer
