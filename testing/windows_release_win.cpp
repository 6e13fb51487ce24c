#include "testing/windows_release.h"

#include "win32/handle.h"

#include <stdexcept>

namespace testing_ui {

namespace {

constexpr wchar_t kValueName[] = L"Version";

std::optional<std::wstring> ReadVersionValue(const std::wstring& keyPath) {
    win32::RegistryKey key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_QUERY_VALUE, key.put()) !=
        ERROR_SUCCESS)
        return std::nullopt;
    wchar_t buffer[64] = {};
    DWORD size = sizeof buffer - sizeof(wchar_t);
    DWORD type = 0;
    if (::RegQueryValueExW(key.get(), kValueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                           &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return std::nullopt;
    return std::wstring(buffer);
}

void WriteVersionValue(const std::wstring& keyPath, const std::optional<std::wstring>& value) {
    win32::RegistryKey key;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                          key.put(), nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot open the Wine settings key");
    if (!value) {
        ::RegDeleteValueW(key.get(), kValueName);
        return;
    }
    const auto bytes = static_cast<DWORD>((value->size() + 1) * sizeof(wchar_t));
    if (::RegSetValueExW(key.get(), kValueName, 0, REG_SZ,
                         reinterpret_cast<const BYTE*>(value->c_str()), bytes) != ERROR_SUCCESS)
        throw std::runtime_error("cannot write the Wine Windows release");
}

} // namespace

ScopedWindowsRelease::ScopedWindowsRelease(const std::wstring& exeName, const std::wstring& release)
    : keyPath_(exeName.empty() ? L"Software\\Wine" : L"Software\\Wine\\AppDefaults\\" + exeName),
      previous_(ReadVersionValue(keyPath_)) {
    WriteVersionValue(keyPath_, release);
}

ScopedWindowsRelease::~ScopedWindowsRelease() {
    try {
        WriteVersionValue(keyPath_, previous_);
    } catch (const std::exception&) {
        // A destructor cannot report; the next test that sets the release overrides it.
    }
}

} // namespace testing_ui
