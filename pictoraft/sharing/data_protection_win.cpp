#include "pictoraft/sharing/data_protection_win.h"

#include "win32/dll_search.h"

#include <windows.h>

#include <wincrypt.h>

#include <stdexcept>

namespace pictoraft::ftp {

namespace {

using ProtectFunction = BOOL(WINAPI*)(DATA_BLOB*, LPCWSTR, DATA_BLOB*, PVOID,
                                      CRYPTPROTECT_PROMPTSTRUCT*, DWORD, DATA_BLOB*);
using UnprotectFunction = BOOL(WINAPI*)(DATA_BLOB*, LPWSTR*, DATA_BLOB*, PVOID,
                                        CRYPTPROTECT_PROMPTSTRUCT*, DWORD, DATA_BLOB*);

const win32::Module& Crypt32() {
    static const win32::Module library = win32::LoadSystemLibrary(L"crypt32.dll");
    return library;
}

DATA_BLOB BlobOf(std::string_view bytes) {
    return DATA_BLOB{static_cast<DWORD>(bytes.size()),
                     reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

std::string TakeBlob(DATA_BLOB& blob) {
    std::string bytes(reinterpret_cast<const char*>(blob.pbData), blob.cbData);
    ::SecureZeroMemory(blob.pbData, blob.cbData);
    ::LocalFree(blob.pbData);
    return bytes;
}

} // namespace

std::string ProtectForUser(std::string_view plain) {
    const auto protect = win32::SystemFunction<ProtectFunction>(Crypt32(), "CryptProtectData");
    if (!protect) throw std::runtime_error("The password cannot be protected on this system.");
    DATA_BLOB input = BlobOf(plain);
    DATA_BLOB output{};
    if (!protect(&input, L"", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output))
        throw std::runtime_error("The password cannot be protected on this system.");
    return TakeBlob(output);
}

std::optional<std::string> UnprotectForUser(std::string_view protectedBytes) {
    const auto unprotect =
        win32::SystemFunction<UnprotectFunction>(Crypt32(), "CryptUnprotectData");
    if (!unprotect || protectedBytes.empty()) return std::nullopt;
    DATA_BLOB input = BlobOf(protectedBytes);
    DATA_BLOB output{};
    if (!unprotect(&input, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output))
        return std::nullopt;
    return TakeBlob(output);
}

} // namespace pictoraft::ftp
