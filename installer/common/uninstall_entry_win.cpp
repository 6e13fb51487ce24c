#include "installer/common/uninstall_entry.h"

#include "installer/common/path_system.h"
#include "installer/common/registry_write.h"
#include "installer/common/text_rules.h"
#include "win32/handle.h"

#include <windows.h>

#include <utility>

namespace installer {

int WriteUninstallEntry(const UninstallEntryValues& values) {
    const std::string display = UninstallDisplayName(values.name, values.version);
    const std::string key = std::string(kUninstallListKey) + display;
    win32::RegistryKey opened;
    if (::RegCreateKeyA(HKEY_LOCAL_MACHINE, key.c_str(), opened.put()) != ERROR_SUCCESS) return 0;
    const std::pair<const char*, std::string> texts[] = {
        {"DisplayName", display},
        {"DisplayVersion", values.displayVersion.empty() ? values.version : values.displayVersion},
        {"DisplayIcon", UninstallDisplayIcon(values.iconFile, values.iconIndex)},
        {"Publisher", values.company},
        {"URLInfoAbout", values.website},
        {"HelpLink", values.website},
        {"Contact", values.email},
        {"UninstallString", UninstallCommand(values.uninstallerFile)},
        {"QuietUninstallString", QuietUninstallCommand(values.uninstallerFile)},
        {"InstallLocation", values.installLocation},
        {"InstallDate", values.installDate},
    };
    for (const auto& [name, data] : texts)
        ::RegSetValueExA(opened.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                         static_cast<DWORD>(data.size() + 1));
    const std::pair<const char*, DWORD> numbers[] = {
        {"EstimatedSize", values.estimatedSizeKb}, {"NoModify", 1}, {"NoRepair", 1}};
    for (const auto& [name, number] : numbers)
        ::RegSetValueExA(opened.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                         sizeof number);
    return 1;
}

void RemoveUninstallEntry(std::string_view name, std::string_view version) {
    const std::string display = UninstallDisplayName(name, version);
    if (TrimSpaces(display).empty()) return;
    const std::string key = std::string(kUninstallListKey) + display;
    win32::RegistryKey opened;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, opened.put()) !=
        ERROR_SUCCESS)
        return;
    opened.reset();
    DeleteRegistryKey(static_cast<int>(RegistryRoot::LocalMachine), key);
}

} // namespace installer
