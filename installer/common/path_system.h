// The system answers the path variables need, behind one narrow interface: the
// Windows build answers from the shell, registry and environment, tests from a fake.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace installer {

// Registry roots by the numbers scripts and data files use for them.
enum class RegistryRoot : int {
    ClassesRoot = 0,
    CurrentUser = 1,
    LocalMachine = 2,
    Users = 3,
    CurrentConfig = 4,
    DynData = 5,
};

enum class SpecialFolder {
    ProgramFiles,
    Windows,
    DesktopDirectory,
    AppData,
    Programs,
    StartMenu,
    Personal,
    Profile,
};

class PathSystem {
public:
    virtual ~PathSystem() = default;

    virtual int VersionCode() = 0;
    // The folder as the shell gives it, unprocessed; empty when it has none.
    virtual std::string SpecialFolderPath(SpecialFolder folder) = 0;
    // Empty when the variable is not set.
    virtual std::string EnvironmentValue(std::string_view name) = 0;
    // The temporary folder in its long-name form where the system offers one.
    virtual std::string TempFolder() = 0;
    // A registry text read by the rules of RegistryReadText.
    virtual std::string RegistryText(RegistryRoot root, std::string_view key,
                                     std::string_view valueName) = 0;
    // The default value of a key read into a 522-byte buffer; nullopt when the key
    // cannot be opened, empty when the value cannot be read.
    virtual std::optional<std::string> RegistryDefaultText(RegistryRoot root,
                                                           std::string_view key) = 0;
    virtual bool FolderExists(std::string_view path) = 0;
    // One level only: the parent must exist. Failures are not reported.
    virtual void CreateFolder(std::string_view path) = 0;
};

// The system the path variables ask. Until a program installs its own, a system
// that knows nothing is used (no folder variable then has a value).
PathSystem& CurrentPathSystem();
void UsePathSystem(PathSystem* system); // nullptr: back to the system that knows nothing

} // namespace installer
