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

std::string UninstallCommand(std::string_view uninstallerFile) {
    return "\"" + std::string(uninstallerFile) + "\"";
}

std::string QuietUninstallCommand(std::string_view uninstallerFile) {
    return UninstallCommand(uninstallerFile) + " /SILENT";
}

std::string ProgramOfCommand(std::string_view command) {
    const std::size_t start = command.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    command.remove_prefix(start);
    if (command.front() == '"') {
        const std::size_t close = command.find('"', 1);
        return std::string(command.substr(1, close == std::string_view::npos ? close : close - 1));
    }
    while (!command.empty() && (command.back() == ' ' || command.back() == '\t'))
        command.remove_suffix(1);
    return std::string(command);
}

} // namespace installer
