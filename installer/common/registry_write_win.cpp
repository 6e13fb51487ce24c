#include "installer/common/registry_write.h"

#include "installer/common/number_rule.h"
#include "installer/common/registry_win.h"
#include "win32/handle.h"

#include <windows.h>

#include <string>

namespace installer {
namespace {

std::string KeyPath(std::string_view path) {
    if (!path.empty() && path.front() == '\\') path.remove_prefix(1);
    return std::string(path);
}

HKEY RootByNumber(int root) {
    if (root < 0 || root > 5) return nullptr;
    return RegistryRootKey(static_cast<RegistryRoot>(root));
}

// The root to work under: the local root, or a connection to another computer's.
class RootKey {
public:
    RootKey(int root, std::string_view computer) : key_(RootByNumber(root)) {
        if (key_ == nullptr || computer.empty()) return;
        const std::string name(computer);
        if (::RegConnectRegistryA(name.c_str(), key_, remote_.put()) != ERROR_SUCCESS) {
            key_ = nullptr;
            return;
        }
        key_ = remote_.get();
    }
    HKEY get() const { return key_; }

private:
    HKEY key_;
    win32::RegistryKey remote_;
};

} // namespace

int CreateRegistryKey(int root, std::string_view path, std::string_view computer) {
    const RootKey base(root, computer);
    if (base.get() == nullptr) return 0;
    const std::string key = KeyPath(path);
    win32::RegistryKey created;
    return ::RegCreateKeyExA(base.get(), key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS, nullptr, created.put(), nullptr) == ERROR_SUCCESS
               ? 1
               : 0;
}

int SetRegistryValue(int root, std::string_view path, std::string_view name, std::string_view data,
                     RegistryValueType type, std::string_view computer) {
    const RootKey base(root, computer);
    if (base.get() == nullptr) return 0;
    const std::string key = KeyPath(path);
    win32::RegistryKey opened;
    if (::RegOpenKeyExA(base.get(), key.c_str(), 0, KEY_ALL_ACCESS, opened.put()) != ERROR_SUCCESS)
        return 0;
    const std::string valueName(name);
    if (type == RegistryValueType::Text) {
        const std::string text(data);
        ::RegSetValueExA(opened.get(), valueName.c_str(), 0, REG_SZ,
                         reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>(text.size() + 1));
    } else if (type == RegistryValueType::Number) {
        const auto number = static_cast<DWORD>(ReadNumber(data));
        ::RegSetValueExA(opened.get(), valueName.c_str(), 0, REG_DWORD,
                         reinterpret_cast<const BYTE*>(&number), sizeof number);
    }
    return 1;
}

int WriteRegistryValue(int root, std::string_view path, std::string_view name,
                       std::string_view data, RegistryValueType type, std::string_view computer) {
    CreateRegistryKey(root, path, computer);
    return SetRegistryValue(root, path, name, data, type, computer);
}

int DeleteRegistryKey(int root, std::string_view path, std::string_view computer) {
    const RootKey base(root, computer);
    if (base.get() == nullptr) return 0;
    const std::string key = KeyPath(path);
    return ::RegDeleteKeyA(base.get(), key.c_str()) == ERROR_SUCCESS ? 1 : 0;
}

namespace {

bool DeleteTree(HKEY parent, const std::string& key) {
    {
        win32::RegistryKey opened;
        if (::RegOpenKeyExA(parent, key.c_str(), 0,
                            KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | DELETE,
                            opened.put()) != ERROR_SUCCESS)
            return false;
        char name[512];
        // Always the first sub-key: each one is gone before the next is asked for.
        while (true) {
            DWORD size = sizeof name;
            if (::RegEnumKeyExA(opened.get(), 0, name, &size, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS)
                break;
            if (!DeleteTree(opened.get(), std::string(name, size))) break;
        }
    }
    return ::RegDeleteKeyA(parent, key.c_str()) == ERROR_SUCCESS;
}

} // namespace

int DeleteRegistryKeyTree(int root, std::string_view path) {
    const HKEY base = RootByNumber(root);
    if (base == nullptr) return 0;
    const std::string key = KeyPath(path);
    if (key.empty()) return 0; // never the whole root
    return DeleteTree(base, key) ? 1 : 0;
}

int DeleteRegistryValue(int root, std::string_view path, std::string_view name,
                        std::string_view computer) {
    const RootKey base(root, computer);
    if (base.get() == nullptr) return 0;
    const std::string key = KeyPath(path);
    win32::RegistryKey opened;
    if (::RegOpenKeyExA(base.get(), key.c_str(), 0, KEY_ALL_ACCESS, opened.put()) != ERROR_SUCCESS)
        return 0;
    const std::string valueName(name);
    return ::RegDeleteValueA(opened.get(), valueName.c_str()) == ERROR_SUCCESS ? 1 : 0;
}

} // namespace installer
