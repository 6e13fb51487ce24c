// The uninstaller's system operations that have no use in the installer
// (Windows builds only).
#pragma once

#include "installer/uninst/undo_system.h"

#include <functional>
#include <string>

namespace installer {

// Deletes the extension's key and the type's key with everything below them, under
// the current user's classes (the machine's on the 9x releases and NT 3.x).
void RemoveAssociation(const std::string& extension, const std::string& typeName);

// The machine environment value on NT (with the settings-change broadcast), the
// variable's SET lines in AUTOEXEC.BAT on 9x. 1 on success.
int RemoveEnvironmentVariable(const std::string& name);

// The real system. Opening a web address is the program's own operation, handed in.
class WindowsUndoSystem final : public UndoSystem {
public:
    explicit WindowsUndoSystem(std::function<void(const std::string&)> openWebAddress)
        : openWebAddress_(std::move(openWebAddress)) {}

    int VersionCode() override;
    void DeleteRegistryKey(int root, const std::string& path) override;
    void DeleteRegistryValue(int root, const std::string& path, const std::string& name) override;
    void RemoveAssociation(const std::string& extension, const std::string& typeName) override;
    void UnregisterLibrary(const std::string& file) override;
    void RemoveEnvironmentVariable(const std::string& name) override;
    void DeleteIniSection(const std::string& file, const std::string& section) override;
    void DeleteIniValue(const std::string& file, const std::string& section,
                        const std::string& key) override;
    void StartProgram(const std::string& path, const std::string& parameters, int mode, int hidden,
                      int wait) override;
    void OpenWebAddress(const std::string& address) override;
    void RemoveFile(const std::string& path) override;
    void RemoveFolder(const std::string& path) override;
    void SetCurrentFolder(const std::string& path) override;
    void ProcessEvents() override;

private:
    std::function<void(const std::string&)> openWebAddress_;
};

} // namespace installer
