#include "installer/common/windows_path_system.h"

#include "installer/common/registry_win.h"
#include "installer/common/version_code.h"
#include "win32/handle.h"
#include "win32/item_id_list.h"

#include <windows.h>

#include <shlobj.h>

#include <memory>
#include <vector>

namespace installer {
namespace {

int FolderIdentifier(SpecialFolder folder) {
    switch (folder) {
    case SpecialFolder::ProgramFiles:
        return CSIDL_PROGRAM_FILES;
    case SpecialFolder::Windows:
        return CSIDL_WINDOWS;
    case SpecialFolder::DesktopDirectory:
        return CSIDL_DESKTOPDIRECTORY;
    case SpecialFolder::AppData:
        return CSIDL_APPDATA;
    case SpecialFolder::Programs:
        return CSIDL_PROGRAMS;
    case SpecialFolder::StartMenu:
        return CSIDL_STARTMENU;
    case SpecialFolder::Personal:
        return CSIDL_PERSONAL;
    case SpecialFolder::Profile:
        return CSIDL_PROFILE;
    }
    return -1;
}

constexpr DWORD kDefaultValueBufferBytes = 522;

class WindowsSystem final : public PathSystem {
public:
    int VersionCode() override { return SystemVersionCode(); }

    std::string SpecialFolderPath(SpecialFolder folder) override {
        ITEMIDLIST* raw = nullptr;
        if (FAILED(::SHGetSpecialFolderLocation(nullptr, FolderIdentifier(folder), &raw)))
            return {};
        const win32::ItemIdList list(raw);
        char path[MAX_PATH] = {};
        if (!::SHGetPathFromIDListA(list.get(), path)) return {};
        return path;
    }

    std::string EnvironmentValue(std::string_view name) override {
        const std::string variable(name);
        const DWORD needed = ::GetEnvironmentVariableA(variable.c_str(), nullptr, 0);
        if (needed == 0) return {};
        std::string value(needed, '\0');
        const DWORD length = ::GetEnvironmentVariableA(variable.c_str(), value.data(), needed);
        if (length == 0 || length >= needed) return {};
        value.resize(length);
        return value;
    }

    std::string TempFolder() override {
        char shortPath[MAX_PATH + 1] = {};
        const DWORD length = ::GetTempPathA(sizeof shortPath, shortPath);
        if (length == 0 || length > MAX_PATH) return {};
        char longPath[MAX_PATH + 1] = {};
        const DWORD longLength = ::GetLongPathNameA(shortPath, longPath, sizeof longPath);
        if (longLength == 0 || longLength > MAX_PATH) return shortPath;
        return longPath;
    }

    std::string RegistryText(RegistryRoot root, std::string_view key,
                             std::string_view valueName) override {
        return RegistryReadText(RegistryRootKey(root), key, valueName);
    }

    std::optional<std::string> RegistryDefaultText(RegistryRoot root,
                                                   std::string_view key) override {
        HKEY rootKey = RegistryRootKey(root);
        if (rootKey == nullptr) return std::nullopt;
        win32::RegistryKey opened;
        const std::string path(key);
        if (::RegOpenKeyExA(rootKey, path.c_str(), 0, KEY_READ, opened.put()) != ERROR_SUCCESS)
            return std::nullopt;
        std::vector<char> buffer(kDefaultValueBufferBytes + 1, '\0');
        DWORD size = kDefaultValueBufferBytes;
        if (::RegQueryValueExA(opened.get(), nullptr, nullptr, nullptr,
                               reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS)
            return std::string();
        return std::string(buffer.data());
    }

    bool FolderExists(std::string_view path) override {
        const std::string folder(path);
        const DWORD attributes = ::GetFileAttributesA(folder.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    void CreateFolder(std::string_view path) override {
        const std::string folder(path);
        ::CreateDirectoryA(folder.c_str(), nullptr);
    }
};

} // namespace

PathSystem& WindowsPathSystem() {
    static WindowsSystem system;
    return system;
}

} // namespace installer
