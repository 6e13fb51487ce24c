// What the task commands do to the system, behind one interface: the Windows build
// carries them out (windows_task_system_win.cpp), tests record them.
#pragma once

#include <string>

namespace installer {

struct ShellLinkRequest {
    std::string target, file, arguments, description, workingFolder;
    int showCommand = 1; // a normal window
    int hotKey = 0;
    std::string iconFile;
    int iconIndex = 0;
};

struct FileAssociation {
    std::string extension, description, program, icon, typeName, caption, verb, parameters;
};

class TaskSystem {
public:
    virtual ~TaskSystem() = default;

    virtual int VersionCode() = 0;
    // Waits with the window-event processing as callback when wait is 1.
    virtual void StartProgram(const std::string& path, const std::string& parameters, int mode,
                              int hidden, int wait) = 0;
    virtual int CreateRegistryKey(int root, const std::string& path) = 0;
    // Type 1 text, 4 number, anything else writes nothing (the key must exist).
    virtual int SetRegistryValue(int root, const std::string& path, const std::string& name,
                                 const std::string& data, int type) = 0;
    virtual int CreateShellLink(const ShellLinkRequest& link) = 0;
    virtual int CreateInternetShortcut(const std::string& address, const std::string& file) = 0;
    virtual void AssociateFileType(const FileAssociation& association) = 0;
    virtual int RegisterLibrary(const std::string& file, int registerIt) = 0;
    virtual int AddEnvironmentVariable(const std::string& name, const std::string& value) = 0;
    virtual int InstallFont(const std::string& file, const std::string& name) = 0;
    // The section with an empty content: an existing one loses its keys.
    virtual int WriteIniSection(const std::string& file, const std::string& section) = 0;
    virtual int WriteIniValue(const std::string& file, const std::string& section,
                              const std::string& key, const std::string& value) = 0;
    // One level; a failure is ignored.
    virtual void CreateFolder(const std::string& path) = 0;
};

} // namespace installer
