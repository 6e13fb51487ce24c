/*
 * Builds the before-and-after inventory of a test prefix: it walks drive C: with
 * FindFirstFileW/FindNextFileW and the two Software registry trees with
 * RegEnumValueW/RegEnumKeyExW, and adds one text line per entry. Lines are compared as plain
 * strings, so a file whose size or write time changed shows as one line gone and one added.
 * SnapshotDifferences sorts copies of both lists and takes set differences in each direction.
 */
#include "testing/system_snapshot.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <iterator>

namespace testing_ui {
namespace {

// Depth first: a folder's line comes just before the lines of its contents.
void ListFiles(const std::wstring& folder, std::vector<std::wstring>& out) {
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = found.cFileName;
        // Skipping "." and ".." keeps the recursion from looping back on itself.
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder + L"\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // The trailing backslash tells folders apart from files, whose lines end in size and
            // write time.
            out.push_back(path + L"\\");
            ListFiles(path, out);
        } else {
            out.push_back(path + L" " + std::to_wstring(found.nFileSizeLow) + L" " +
                          std::to_wstring(found.ftLastWriteTime.dwLowDateTime));
        }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

void ListKeys(HKEY root, const std::wstring& key, std::vector<std::wstring>& out) {
    HKEY opened = nullptr;
    // A key that cannot be opened for reading is left out, together with its whole subtree.
    if (::RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return;
    out.push_back(key);
    for (DWORD index = 0;; ++index) {
        wchar_t name[16384];
        // The length is reset on each pass because the call overwrites it with the length of the
        // name it returned.
        DWORD length = 16384;
        // Enumeration stops at the first failure, which ends the list when no items are left.
        if (::RegEnumValueW(opened, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        out.push_back(key + L" = " + name);
    }
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD length = 256;
        if (::RegEnumKeyExW(opened, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        const std::wstring child = key + L"\\" + name;
        // Only the full path Software\Wine is skipped, in both hives, so a Wine key deeper down is
        // still listed.
        if (child != L"Software\\Wine") ListKeys(root, child, out);
    }
    ::RegCloseKey(opened);
}

} // namespace

SystemSnapshot TakeSystemSnapshot() {
    SystemSnapshot snapshot;
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW(L"C:\\*", &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            // The top level is read here so that the Windows folder can be skipped, in any letter
            // case. Top-level entries get no trailing backslash and no size or time.
            if (name == L"." || name == L".." || _wcsicmp(name.c_str(), L"windows") == 0) continue;
            snapshot.files.push_back(L"C:\\" + name);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                ListFiles(L"C:\\" + name, snapshot.files);
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    // Lines carry no hive name, so the same key in both hives gives two equal lines;
    // set_difference counts such duplicates.
    ListKeys(HKEY_LOCAL_MACHINE, L"Software", snapshot.registry);
    ListKeys(HKEY_CURRENT_USER, L"Software", snapshot.registry);
    return snapshot;
}

std::vector<std::wstring> SnapshotDifferences(const std::vector<std::wstring>& before,
                                              const std::vector<std::wstring>& after) {
    // Copies are taken because set_difference needs sorted input and the arguments are const.
    std::vector<std::wstring> a = before, b = after, added, gone;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    // With before {a, b} and after {b, c}, the result is "+ c" then "- a": additions always come
    // first.
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(added));
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(gone));
    std::vector<std::wstring> differences;
    for (const auto& line : added)
        differences.push_back(L"+ " + line);
    for (const auto& line : gone)
        differences.push_back(L"- " + line);
    return differences;
}

} // namespace testing_ui
