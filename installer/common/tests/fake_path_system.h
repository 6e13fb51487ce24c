// A machine described by tables, for tests of code that expands path variables.
#pragma once

#include "installer/common/path_system.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace installer::test_support {

class FakePathSystem final : public PathSystem {
public:
    int versionCode = 60;
    std::map<SpecialFolder, std::string> specialFolders;
    std::map<std::string, std::string> environment;
    std::string tempFolder;
    // (root, key) -> value name -> text; the empty value name is the default value.
    std::map<std::pair<RegistryRoot, std::string>, std::map<std::string, std::string>> registry;
    std::set<std::string> existingFolders;
    std::vector<std::string> createdFolders;

    // An XP machine with the usual folders, all of them existing.
    static FakePathSystem WindowsXP() {
        FakePathSystem system;
        system.versionCode = 60;
        system.specialFolders = {
            {SpecialFolder::ProgramFiles, "C:\\Program Files"},
            {SpecialFolder::Windows, "C:\\WINDOWS"},
            {SpecialFolder::DesktopDirectory, "C:\\Documents and Settings\\ann\\Desktop"},
            {SpecialFolder::AppData, "C:\\Documents and Settings\\ann\\Application Data"},
            {SpecialFolder::Programs, "C:\\Documents and Settings\\ann\\Start Menu\\Programs"},
            {SpecialFolder::StartMenu, "C:\\Documents and Settings\\ann\\Start Menu"},
            {SpecialFolder::Personal, "C:\\Documents and Settings\\ann\\My Documents"},
            {SpecialFolder::Profile, "C:\\Documents and Settings\\ann"},
        };
        system.environment = {{"windir", "C:\\WINDOWS"}};
        system.tempFolder = "C:\\Documents and Settings\\ann\\Local Settings\\Temp\\";
        for (const auto& [id, path] : system.specialFolders)
            system.existingFolders.insert(path);
        system.existingFolders.insert("C:\\WINDOWS\\system32");
        system.existingFolders.insert("C:\\Documents and Settings\\ann\\Local Settings\\Temp");
        system.existingFolders.insert(
            "C:\\Documents and Settings\\ann\\Application Data\\Microsoft\\Internet "
            "Explorer\\Quick Launch");
        return system;
    }

    int VersionCode() override { return versionCode; }
    std::string SpecialFolderPath(SpecialFolder folder) override {
        const auto found = specialFolders.find(folder);
        return found == specialFolders.end() ? std::string() : found->second;
    }
    std::string EnvironmentValue(std::string_view name) override {
        const auto found = environment.find(std::string(name));
        return found == environment.end() ? std::string() : found->second;
    }
    std::string TempFolder() override { return tempFolder; }
    std::string RegistryText(RegistryRoot root, std::string_view key,
                             std::string_view valueName) override {
        const auto found = registry.find({root, std::string(key)});
        if (found == registry.end()) return {};
        const auto value = found->second.find(std::string(valueName));
        return value == found->second.end() ? std::string() : value->second;
    }
    std::optional<std::string> RegistryDefaultText(RegistryRoot root,
                                                   std::string_view key) override {
        const auto found = registry.find({root, std::string(key)});
        if (found == registry.end()) return std::nullopt;
        const auto value = found->second.find("");
        return value == found->second.end() ? std::string() : value->second;
    }
    bool FolderExists(std::string_view path) override {
        return existingFolders.count(std::string(path)) != 0;
    }
    void CreateFolder(std::string_view path) override {
        createdFolders.emplace_back(path);
        const auto slash = path.find_last_of('\\');
        if (slash != std::string_view::npos && FolderExists(path.substr(0, slash)))
            existingFolders.insert(std::string(path));
    }
};

} // namespace installer::test_support
