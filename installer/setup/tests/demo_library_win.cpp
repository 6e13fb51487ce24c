// The demo installer's library: registering it (regsvr32, as the library task
// does) writes one value into the demo's key, and unregistering takes it away, so
// that the end-to-end tests can see both happen.
#include <windows.h>

namespace {

constexpr wchar_t kKey[] = L"Software\\Example Software\\Demo";
constexpr wchar_t kValue[] = L"Library";
constexpr wchar_t kData[] = L"registered";

} // namespace

extern "C" __declspec(dllexport) HRESULT __stdcall DllRegisterServer() {
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                          nullptr) != ERROR_SUCCESS)
        return E_FAIL;
    const LONG written = ::RegSetValueExW(key, kValue, 0, REG_SZ,
                                          reinterpret_cast<const BYTE*>(kData), sizeof kData);
    ::RegCloseKey(key);
    return written == ERROR_SUCCESS ? S_OK : E_FAIL;
}

extern "C" __declspec(dllexport) HRESULT __stdcall DllUnregisterServer() {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return S_OK; // nothing left to take away
    ::RegDeleteValueW(key, kValue);
    ::RegCloseKey(key);
    return S_OK;
}
