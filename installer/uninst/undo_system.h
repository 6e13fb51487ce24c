// What the undo commands and the removal of files and folders do to the system,
// behind one interface: the uninstaller's Windows build carries them out, tests
// record them.
#pragma once

#include <string>

namespace installer {

class UndoSystem {
public:
    virtual ~UndoSystem() = default;

    // Every NT 5.2 system counts as 65 here.
    virtual int VersionCode() = 0;
    virtual void DeleteRegistryKey(int root, const std::string& path) = 0;
    virtual void DeleteRegistryValue(int root, const std::string& path,
                                     const std::string& name) = 0;
    virtual void RemoveAssociation(const std::string& extension, const std::string& typeName) = 0;
    virtual void UnregisterLibrary(const std::string& file) = 0;
    virtual void RemoveEnvironmentVariable(const std::string& name) = 0;
    virtual void DeleteIniSection(const std::string& file, const std::string& section) = 0;
    virtual void DeleteIniValue(const std::string& file, const std::string& section,
                                const std::string& key) = 0;
    // Waits with the window-event processing as callback when wait is 1.
    virtual void StartProgram(const std::string& path, const std::string& parameters, int mode,
                              int hidden, int wait) = 0;
    virtual void OpenWebAddress(const std::string& address) = 0;
    // Attributes set to normal first; failures are not reported.
    virtual void RemoveFile(const std::string& path) = 0;
    virtual void RemoveFolder(const std::string& path) = 0; // only when empty
    virtual void SetCurrentFolder(const std::string& path) = 0;
    virtual void ProcessEvents() = 0;
};

} // namespace installer
