#include "installer/common/uninstall_entry.h"

namespace installer {

std::string UninstallDisplayName(std::string_view name, std::string_view version) {
    std::string display(name);
    if (!version.empty()) {
        display += ' ';
        display += version;
    }
    return display;
}

std::string UninstallDisplayIcon(std::string_view iconFile, int iconIndex) {
    if (iconFile.empty()) return {};
    return std::string(iconFile) + "," + std::to_string(iconIndex);
}

} // namespace installer
