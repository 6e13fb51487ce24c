#include "pictoraft/mainwindow/version_info_win.h"

#include "win32/dll_search.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace pictoraft {

namespace {

using GetFileVersionInfoSizeFunction = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
using GetFileVersionInfoFunction = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);
using VerQueryValueFunction = BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT);

std::wstring ProgramFile() {
    std::vector<wchar_t> path(32768, L'\0');
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    return std::wstring(path.data(), length);
}

} // namespace

TVersionInfo::TVersionInfo() : TVersionInfo(ProgramFile()) {}

TVersionInfo::TVersionInfo(const std::wstring& file) {
    // The version library is not one every release protects by name: it comes from the
    // system folder, never from beside the program.
    const win32::Module library = win32::LoadSystemLibrary(L"version.dll");
    const auto infoSize =
        win32::SystemFunction<GetFileVersionInfoSizeFunction>(library, "GetFileVersionInfoSizeW");
    const auto info =
        win32::SystemFunction<GetFileVersionInfoFunction>(library, "GetFileVersionInfoW");
    const auto query = win32::SystemFunction<VerQueryValueFunction>(library, "VerQueryValueW");
    if (!infoSize || !info || !query) return;

    DWORD ignored = 0;
    const DWORD size = infoSize(file.c_str(), &ignored);
    if (size == 0) return;
    std::vector<unsigned char> data(size);
    if (!info(file.c_str(), 0, size, data.data())) return;

    // The first translation names the string table: language in the low half, code
    // page in the high half; the table's name puts the language first.
    void* translation = nullptr;
    UINT translationLength = 0;
    if (!query(data.data(), L"\\VarFileInfo\\Translation", &translation, &translationLength) ||
        translationLength < sizeof(DWORD))
        return;
    DWORD languageAndCodePage = 0;
    std::memcpy(&languageAndCodePage, translation, sizeof languageAndCodePage);
    const DWORD table = (languageAndCodePage << 16) | (languageAndCodePage >> 16);

    auto value = [&](const wchar_t* name) -> std::wstring {
        wchar_t path[64];
        std::swprintf(path, 64, L"\\StringFileInfo\\%.8lx\\%ls", static_cast<unsigned long>(table),
                      name);
        void* text = nullptr;
        UINT length = 0;
        if (!query(data.data(), path, &text, &length) || !text || length == 0) return {};
        // The length counts the terminating zero when there is one.
        std::wstring result(static_cast<const wchar_t*>(text), length);
        while (!result.empty() && result.back() == L'\0')
            result.pop_back();
        return result;
    };
    fileVersion = value(L"FileVersion");
    updateInfo = value(L"UpdateInfo");
}

} // namespace pictoraft
