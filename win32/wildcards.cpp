#include "win32/wildcards.h"

#include "win32/handle.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

namespace win32 {

bool IsWildcardPattern(std::wstring_view argument) {
    return argument.find_first_of(L"*?") != std::wstring_view::npos;
}

std::vector<std::wstring> ExpandWildcardPattern(const std::wstring& pattern,
                                                WildcardMatches matches) {
    std::vector<std::wstring> names;
    const auto slash = pattern.find_last_of(L"\\/:");
    const std::wstring folder = slash == std::wstring::npos ? L"" : pattern.substr(0, slash + 1);
    WIN32_FIND_DATAW found{};
    FindHandle search(::FindFirstFileW(pattern.c_str(), &found));
    if (!search) return names;
    do {
        const std::wstring_view name = found.cFileName;
        const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (name == L"." || name == L"..") continue;
        if (isFolder && matches == WildcardMatches::FilesOnly) continue;
        names.push_back(folder + found.cFileName);
    } while (::FindNextFileW(search.get(), &found));
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        return _wcsicmp(a.c_str(), b.c_str()) < 0;
    });
    return names;
}

} // namespace win32
