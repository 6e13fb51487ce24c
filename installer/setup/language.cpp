#include "installer/setup/language.h"

#include "installer/common/ini.h"
#include "installer/common/path_variables.h"
#include "installer/common/text_rules.h"
#include "installer/setup/script.h"
#include "installer/setup/texts.h"

#include <array>
#include <utility>

namespace installer {

std::string FindLanguage(const std::vector<LanguageFile>& languages, std::string_view name) {
    for (const auto& language : languages)
        if (SameText(language.name, name)) return language.text;
    return {};
}

int LoadLanguage(std::string_view fileText) {
    if (IniParse(fileText) == 0) return 0;

    // Texts are numbered by their line; the keys themselves are never read.
    std::vector<std::string> installerTexts;
    for (const auto& pair : IniSection("LanguageDataInstaller"))
        installerTexts.push_back(ReplaceNoCase(pair.value, "<br>", "\r\n"));
    std::vector<std::string> uninstallerTexts;
    for (const auto& pair : IniSection("LanguageDataUninstaller"))
        uninstallerTexts.push_back(pair.value);
    SetLanguageTexts(std::move(installerTexts), std::move(uninstallerTexts));
    return 1;
}

int ApplyProgramValues() {
    const auto& script = ScriptSettingsRecord();
    const std::array<std::pair<std::string_view, const std::string*>, 5> placeholders = {{
        {"$APPNAME$", &script.programName},
        {"$APPVERSION$", &script.programVersion},
        {"$APPWEBSITE$", &script.programWebsite},
        {"$SUPPORTEMAIL$", &script.supportEmail},
        {"$COMPANYNAME$", &script.companyName},
    }};
    // A value may hold the next placeholders, so each replacement can multiply a text.
    std::vector<std::string> texts;
    for (int n = 1; n <= InstallerTextCount(); ++n) {
        std::string text = InstallerText(n);
        for (const auto& [placeholder, value] : placeholders) {
            if (FindNoCase(text, placeholder) == std::string::npos) continue;
            auto replaced = ReplaceNoCaseWithin(text, placeholder, *value, kLongestExpandedText);
            if (!replaced) return 0;
            text = std::move(*replaced);
        }
        texts.push_back(std::move(text));
    }
    SetLanguageTexts(std::move(texts), UninstallerTexts());
    return 1;
}

} // namespace installer
