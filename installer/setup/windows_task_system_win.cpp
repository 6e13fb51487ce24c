#include "installer/common/register_library.h"
#include "installer/common/registry_write.h"
#include "installer/common/start_program.h"
#include "installer/common/version_code.h"
#include "installer/setup/task_operations.h"
#include "win32/messages.h"

#include <windows.h>

namespace installer {
namespace {

void ProcessWindowEvents() {
    win32::PumpPendingMessages();
}

class RealTaskSystem final : public TaskSystem {
public:
    int VersionCode() override { return SystemVersionCode(); }
    void StartProgram(const std::string& path, const std::string& parameters, int mode, int hidden,
                      int wait) override {
        installer::StartProgram(path, parameters, mode, hidden, wait, ProcessWindowEvents);
    }
    int CreateRegistryKey(int root, const std::string& path) override {
        return installer::CreateRegistryKey(root, path);
    }
    int SetRegistryValue(int root, const std::string& path, const std::string& name,
                         const std::string& data, int type) override {
        const auto valueType = type == 1   ? RegistryValueType::Text
                               : type == 4 ? RegistryValueType::Number
                                           : RegistryValueType::None;
        return installer::SetRegistryValue(root, path, name, data, valueType);
    }
    int CreateShellLink(const ShellLinkRequest& link) override {
        return installer::CreateShellLink(link);
    }
    int CreateInternetShortcut(const std::string& address, const std::string& file) override {
        return installer::CreateInternetShortcut(address, file);
    }
    void AssociateFileType(const FileAssociation& association) override {
        installer::AssociateFileType(association);
    }
    int RegisterLibrary(const std::string& file, int registerIt) override {
        return installer::RegisterLibrary(file, registerIt, ProcessWindowEvents);
    }
    int AddEnvironmentVariable(const std::string& name, const std::string& value) override {
        return installer::AddEnvironmentVariable(name, value);
    }
    int InstallFont(const std::string& file, const std::string& name) override {
        return installer::InstallFont(file, name);
    }
    int WriteIniSection(const std::string& file, const std::string& section) override {
        // An empty section: the key list is just its closing zero.
        return ::WritePrivateProfileSectionA(section.c_str(), "\0", file.c_str()) ? 1 : 0;
    }
    int WriteIniValue(const std::string& file, const std::string& section, const std::string& key,
                      const std::string& value) override {
        return ::WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(),
                                            file.c_str())
                   ? 1
                   : 0;
    }
    void CreateFolder(const std::string& path) override {
        ::CreateDirectoryA(path.c_str(), nullptr);
    }
};

} // namespace

TaskSystem& WindowsTaskSystem() {
    static RealTaskSystem system;
    return system;
}

} // namespace installer
