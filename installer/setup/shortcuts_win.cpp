#include "installer/setup/task_operations.h"

#include "win32/com.h"
#include "win32/handle.h"

#include <windows.h>

#include <shlobj.h>

#include <vector>

namespace installer {
namespace {

// The longest shortcut file name the link is saved under.
constexpr int kMaxLinkNameCharacters = 1000;

bool FolderOfFileExists(const std::string& file) {
    const auto slash = file.find_last_of("\\/");
    if (slash == std::string::npos) return false;
    std::string folder = file.substr(0, slash);
    if (folder.size() == 2 && folder[1] == ':') folder += '\\'; // a drive root
    const DWORD attributes = ::GetFileAttributesA(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring LinkFileName(const std::string& file) {
    std::vector<wchar_t> wide(kMaxLinkNameCharacters + 1, L'\0');
    const int length =
        ::MultiByteToWideChar(CP_ACP, 0, file.c_str(), -1, wide.data(), kMaxLinkNameCharacters);
    if (length == 0) return {};
    return std::wstring(wide.data());
}

} // namespace

int CreateShellLink(const ShellLinkRequest& link) {
    if (!FolderOfFileExists(link.file)) return 0;
    ::DeleteFileA(link.file.c_str());

    // On a thread COM already serves in another mode, the link object still works
    // there; the scope then leaves that mode alone.
    const win32::ComScope com;
    // The identifiers come from the headers' declarations: the system's GUID library
    // would bring some 40 KB of other GUIDs into the stub.
    win32::ComPtr<IShellLinkA> shellLink;
    if (FAILED(::CoCreateInstance(__uuidof(ShellLink), nullptr, CLSCTX_INPROC_SERVER,
                                  __uuidof(IShellLinkA), shellLink.put())))
        return 0;
    shellLink->SetPath(link.target.c_str());
    shellLink->SetArguments(link.arguments.c_str());
    shellLink->SetWorkingDirectory(link.workingFolder.c_str());
    shellLink->SetDescription(link.description.c_str());
    shellLink->SetShowCmd(link.showCommand);
    shellLink->SetHotkey(static_cast<WORD>(link.hotKey));
    shellLink->SetIconLocation(link.iconFile.c_str(), link.iconIndex);
    win32::ComPtr<IPersistFile> persist;
    if (FAILED(shellLink->QueryInterface(__uuidof(IPersistFile), persist.put()))) return 0;
    const std::wstring name = LinkFileName(link.file);
    persist->Save(name.c_str(), TRUE);
    return 1;
}

int CreateInternetShortcut(const std::string& address, const std::string& file) {
    if (!FolderOfFileExists(file)) return 0;
    ::DeleteFileA(file.c_str());
    const win32::Handle handle(::CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle) return 0;
    const std::string text = "[InternetShortcut]\r\nURL=" + address + "\r\n";
    DWORD written = 0;
    ::WriteFile(handle.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return 1;
}

} // namespace installer
