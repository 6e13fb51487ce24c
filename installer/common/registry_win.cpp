#include "installer/common/registry_win.h"

#include "win32/handle.h"
#include "win32/text.h"

#include <vector>

namespace installer {
namespace {

constexpr DWORD kValueBufferBytes = 8192;

std::string WithoutLeadingBackslash(std::string_view key) {
    if (!key.empty() && key.front() == '\\') key.remove_prefix(1);
    return std::string(key);
}

std::string ExpandEnvironment(const std::string& text) {
    const DWORD needed = ::ExpandEnvironmentStringsA(text.c_str(), nullptr, 0);
    if (needed == 0) return text;
    std::string expanded(needed, '\0');
    const DWORD written = ::ExpandEnvironmentStringsA(text.c_str(), expanded.data(), needed);
    if (written == 0 || written > needed) return text;
    expanded.resize(written - 1);
    return expanded;
}

std::string Utf16ToCodePage(const BYTE* data, DWORD bytes) {
    const auto* wide = reinterpret_cast<const wchar_t*>(data);
    int length = static_cast<int>(bytes / sizeof(wchar_t));
    while (length > 0 && wide[length - 1] == L'\0')
        --length;
    return win32::AnsiFromWide(std::wstring_view(wide, static_cast<std::size_t>(length)));
}

} // namespace

HKEY RegistryRootKey(RegistryRoot root) {
    switch (root) {
    case RegistryRoot::ClassesRoot:
        return HKEY_CLASSES_ROOT;
    case RegistryRoot::CurrentUser:
        return HKEY_CURRENT_USER;
    case RegistryRoot::LocalMachine:
        return HKEY_LOCAL_MACHINE;
    case RegistryRoot::Users:
        return HKEY_USERS;
    case RegistryRoot::CurrentConfig:
        return HKEY_CURRENT_CONFIG;
    case RegistryRoot::DynData:
        return HKEY_DYN_DATA;
    }
    return nullptr;
}

std::string RegistryReadText(HKEY root, std::string_view key, std::string_view valueName,
                             std::string_view computerName) {
    if (root == nullptr) return {};
    win32::RegistryKey remote;
    if (!computerName.empty()) {
        const std::string computer(computerName);
        if (::RegConnectRegistryA(computer.c_str(), root, remote.put()) != ERROR_SUCCESS) return {};
        root = remote.get();
    }
    win32::RegistryKey opened;
    const std::string path = WithoutLeadingBackslash(key);
    if (::RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, opened.put()) != ERROR_SUCCESS) return {};

    const std::string name(valueName);
    // One byte more than the limit, zeroed, so a text without its terminator still ends.
    std::vector<BYTE> buffer(kValueBufferBytes + 2, 0);
    DWORD type = 0;
    DWORD size = kValueBufferBytes;
    if (::RegQueryValueExA(opened.get(), name.c_str(), nullptr, &type, buffer.data(), &size) !=
        ERROR_SUCCESS)
        return {};

    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        return ExpandEnvironment(reinterpret_cast<const char*>(buffer.data()));
    case REG_BINARY:
        return Utf16ToCodePage(buffer.data(), size);
    case REG_DWORD: {
        DWORD number = 0;
        DWORD numberSize = sizeof number;
        if (::RegQueryValueExA(opened.get(), name.c_str(), nullptr, nullptr,
                               reinterpret_cast<BYTE*>(&number), &numberSize) != ERROR_SUCCESS)
            return "0";
        return std::to_string(static_cast<std::int32_t>(number));
    }
    default:
        return {};
    }
}

bool RegistryValueExists(HKEY root, std::string_view key, std::string_view valueName) {
    if (root == nullptr) return false;
    win32::RegistryKey opened;
    const std::string path = WithoutLeadingBackslash(key);
    if (::RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, opened.put()) != ERROR_SUCCESS)
        return false;
    const std::string name(valueName);
    return ::RegQueryValueExA(opened.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS;
}

} // namespace installer
