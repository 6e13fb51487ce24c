#include "win32/dll_search.h"

#include <string>

namespace win32 {

namespace {

// Not declared for the oldest supported release: both are looked up at run time.
using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
using SetDllDirectoryFunction = BOOL(WINAPI*)(LPCWSTR);
constexpr DWORD kSearchSystem32 = 0x00000800; // LOAD_LIBRARY_SEARCH_SYSTEM32

template <typename Function> Function KernelFunction(const char* name) {
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(kernel, name)));
}

// Set once the system searches its own folder only, for every load and every
// dependency of a loaded library.
bool searchRestricted = false;

} // namespace

void RestrictDllSearch() {
    if (auto setDefault =
            KernelFunction<SetDefaultDllDirectoriesFunction>("SetDefaultDllDirectories");
        setDefault && setDefault(kSearchSystem32)) {
        searchRestricted = true;
        return;
    }
    if (auto setDirectory = KernelFunction<SetDllDirectoryFunction>("SetDllDirectoryW"))
        setDirectory(L"");
}

Module LoadSystemLibrary(const wchar_t* fileName) {
    wchar_t folder[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return Module();
    std::wstring path(folder, length);
    path += L'\\';
    path += fileName;
    // With the restricted search the library's own imports come from the system folder
    // too; without it, the altered search order looks in the library's folder first.
    return Module(::LoadLibraryExW(path.c_str(), nullptr,
                                   searchRestricted ? 0 : LOAD_WITH_ALTERED_SEARCH_PATH));
}

} // namespace win32
