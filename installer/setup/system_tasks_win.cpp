#include "installer/setup/task_operations.h"

#include "installer/common/autoexec.h"
#include "installer/common/path_system.h"
#include "installer/common/path_variables.h"
#include "installer/common/registry_write.h"
#include "installer/common/text_rules.h"
#include "installer/common/version_code.h"
#include "win32/handle.h"

#include <windows.h>

#include <string>

namespace installer {
namespace {

constexpr int kLocalMachine = static_cast<int>(RegistryRoot::LocalMachine);
constexpr int kCurrentUser = static_cast<int>(RegistryRoot::CurrentUser);
constexpr const char* kEnvironmentKey =
    "System\\CurrentControlSet\\Control\\Session Manager\\Environment\\";

// A hung top-level window must not hold the installation up.
void Broadcast(UINT message, const char* text) {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutA(HWND_BROADCAST, message, 0, reinterpret_cast<LPARAM>(text),
                          SMTO_ABORTIFHUNG, 5000, &result);
}

bool IsNineXCode(int code) {
    return code == 10 || code == 30 || code == 40;
}

std::string FileNamePart(const std::string& path) {
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string AutoexecPath() {
    char temp[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathA(sizeof temp, temp);
    if (length < 3 || length > MAX_PATH) return {};
    return std::string(temp, 3) + "AUTOEXEC.BAT";
}

} // namespace

void AssociateFileType(const FileAssociation& a) {
    const std::string program(TrimSpaces(a.program));
    const std::string parameters(TrimSpaces(a.parameters));
    const std::string command =
        "\"" + program + "\" " + (parameters.empty() ? std::string("%1") : parameters);
    const int code = SystemVersionCode();
    const bool perUser = code == 20 || code == 50 || code == 60 || code == 65 || code == 70 ||
                         code == 75 || code == 100;
    const int root = perUser ? kCurrentUser : kLocalMachine;
    const std::string classes = "Software\\Classes\\";
    const std::string type = classes + a.typeName;
    const auto text = RegistryValueType::Text;
    WriteRegistryValue(root, classes + "." + a.extension, "", a.typeName, text);
    if (!a.description.empty()) WriteRegistryValue(root, type, "", a.description, text);
    if (!a.icon.empty()) WriteRegistryValue(root, type + "\\DefaultIcon", "", a.icon, text);
    const std::string verbKey = type + "\\shell\\" + a.verb;
    if (a.caption != a.verb) WriteRegistryValue(root, verbKey, "", a.caption, text);
    WriteRegistryValue(root, verbKey + "\\command", "", command, text);
}

int AddEnvironmentVariable(const std::string& name, const std::string& value) {
    if (name.empty()) return 0;
    const int code = SystemVersionCode();
    if (code == 5 || code == 20 || code == 50 || code == 60 || code == 65 || code == 70 ||
        code == 75) {
        const int result =
            SetRegistryValue(kLocalMachine, kEnvironmentKey, name, value, RegistryValueType::Text);
        Broadcast(WM_SETTINGCHANGE, "Environment");
        return result;
    }
    if (!IsNineXCode(code)) return 0;

    const std::string path = AutoexecPath();
    const win32::Handle file(::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                           FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (path.empty() || !file) return 0;
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
        text.append(buffer, read);
    const std::string changed = AutoexecWithVariable(text, name, value);
    ::SetFilePointer(file.get(), 0, nullptr, FILE_BEGIN);
    DWORD written = 0;
    ::WriteFile(file.get(), changed.data(), static_cast<DWORD>(changed.size()), &written, nullptr);
    ::SetEndOfFile(file.get());
    Broadcast(WM_SETTINGCHANGE, "Environment");
    return 1;
}

int InstallFont(const std::string& file, const std::string& name) {
    if (::AddFontResourceA(file.c_str()) == 0) return 0;
    const std::string copy = ExpandPathVariables("<windows>") + "\\Fonts\\" + FileNamePart(file);
    if (!::CopyFileA(file.c_str(), copy.c_str(), FALSE)) return 0;
    Broadcast(WM_FONTCHANGE, nullptr);
    const char* key = IsNineXCode(SystemVersionCode())
                          ? "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Fonts"
                          : "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
    return SetRegistryValue(kLocalMachine, key, name, FileNamePart(file), RegistryValueType::Text);
}

} // namespace installer
