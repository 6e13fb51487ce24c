#include "installer/uninst/undo_operations.h"

#include "installer/common/autoexec.h"
#include "installer/common/file_removal.h"
#include "installer/common/path_system.h"
#include "installer/common/register_library.h"
#include "installer/common/registry_write.h"
#include "installer/common/start_program.h"
#include "installer/common/version_code.h"
#include "win32/handle.h"
#include "win32/messages.h"

#include <windows.h>

namespace installer {
namespace {

constexpr int kLocalMachine = static_cast<int>(RegistryRoot::LocalMachine);
constexpr int kCurrentUser = static_cast<int>(RegistryRoot::CurrentUser);

// Every NT 5.2 system counts as Server 2003 here, the 64-bit XP included.
int UndoVersionCode() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (::GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT &&
        info.dwMajorVersion == 5 && info.dwMinorVersion == 2)
        return version_code::WindowsServer2003;
    return SystemVersionCode();
}

void BroadcastEnvironmentChange() {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutA(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                          reinterpret_cast<LPARAM>("Environment"), SMTO_ABORTIFHUNG, 5000, &result);
}

void ProcessWindowEvents() {
    win32::PumpPendingMessages();
}

} // namespace

void RemoveAssociation(const std::string& extension, const std::string& typeName) {
    if (extension.empty() || typeName.empty()) return;
    const int code = UndoVersionCode();
    const bool perUser = code == 20 || code == 50 || code == 60 || code == 65 || code == 70 ||
                         code == 75 || code == 100;
    const int root = perUser ? kCurrentUser : kLocalMachine;
    DeleteRegistryKeyTree(root, "Software\\Classes\\." + extension);
    DeleteRegistryKeyTree(root, "Software\\Classes\\" + typeName);
}

int RemoveEnvironmentVariable(const std::string& name) {
    if (name.empty()) return 0;
    const int code = UndoVersionCode();
    if (code == 5 || code == 20 || code == 50 || code == 60 || code == 65 || code == 70 ||
        code == 75) {
        const int result = DeleteRegistryValue(
            kLocalMachine, "System\\CurrentControlSet\\Control\\Session Manager\\Environment\\",
            name);
        BroadcastEnvironmentChange();
        return result;
    }
    if (code != 10 && code != 30 && code != 40) return 0;

    char temp[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathA(sizeof temp, temp);
    if (length < 3 || length > MAX_PATH) return 0;
    const std::string path = std::string(temp, 3) + "AUTOEXEC.BAT";
    const win32::Handle file(::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                           FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return 0;
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
        text.append(buffer, read);
    const std::string kept = AutoexecWithoutVariable(text, name);
    ::SetFilePointer(file.get(), 0, nullptr, FILE_BEGIN);
    DWORD written = 0;
    ::WriteFile(file.get(), kept.data(), static_cast<DWORD>(kept.size()), &written, nullptr);
    ::SetEndOfFile(file.get());
    BroadcastEnvironmentChange();
    return 1;
}

int WindowsUndoSystem::VersionCode() {
    return UndoVersionCode();
}
void WindowsUndoSystem::DeleteRegistryKey(int root, const std::string& path) {
    installer::DeleteRegistryKey(root, path);
}
void WindowsUndoSystem::DeleteRegistryValue(int root, const std::string& path,
                                            const std::string& name) {
    installer::DeleteRegistryValue(root, path, name);
}
void WindowsUndoSystem::RemoveAssociation(const std::string& extension,
                                          const std::string& typeName) {
    installer::RemoveAssociation(extension, typeName);
}
void WindowsUndoSystem::UnregisterLibrary(const std::string& file) {
    RegisterLibrary(file, 0, ProcessWindowEvents);
}
void WindowsUndoSystem::RemoveEnvironmentVariable(const std::string& name) {
    installer::RemoveEnvironmentVariable(name);
}
void WindowsUndoSystem::DeleteIniSection(const std::string& file, const std::string& section) {
    ::WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, file.c_str());
}
void WindowsUndoSystem::DeleteIniValue(const std::string& file, const std::string& section,
                                       const std::string& key) {
    ::WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, file.c_str());
}
void WindowsUndoSystem::StartProgram(const std::string& path, const std::string& parameters,
                                     int mode, int hidden, int wait) {
    installer::StartProgram(path, parameters, mode, hidden, wait, ProcessWindowEvents);
}
void WindowsUndoSystem::OpenWebAddress(const std::string& address) {
    if (openWebAddress_) openWebAddress_(address);
}
void WindowsUndoSystem::RemoveFile(const std::string& path) {
    DeleteFileNormal(path);
}
void WindowsUndoSystem::RemoveFolder(const std::string& path) {
    RemoveEmptyFolder(path);
}
void WindowsUndoSystem::SetCurrentFolder(const std::string& path) {
    installer::SetCurrentFolder(path);
}
void WindowsUndoSystem::ProcessEvents() {
    ProcessWindowEvents();
}

} // namespace installer
