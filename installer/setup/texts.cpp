#include "installer/setup/texts.h"

namespace installer {
namespace {

struct LanguageTexts {
    std::vector<std::string> installer;
    std::vector<std::string> uninstaller;
};

LanguageTexts& Texts() {
    static LanguageTexts texts;
    return texts;
}

} // namespace

std::string InstallerText(int n) {
    const auto& texts = Texts().installer;
    if (n < 1 || n > static_cast<int>(texts.size())) return {};
    return texts[static_cast<std::size_t>(n - 1)];
}

int InstallerTextCount() {
    return static_cast<int>(Texts().installer.size());
}

const std::vector<std::string>& UninstallerTexts() {
    return Texts().uninstaller;
}

void SetLanguageTexts(std::vector<std::string> installerTexts,
                      std::vector<std::string> uninstallerTexts) {
    Texts() = {std::move(installerTexts), std::move(uninstallerTexts)};
}

} // namespace installer
