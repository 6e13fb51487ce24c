#include "pictoraft/mainwindow/work_list_size_win.h"

#include <windows.h>

namespace pictoraft {

namespace {

// File names compare as the file system does: without regard to letter case.
std::wstring Key(std::wstring name) {
    ::CharLowerBuffW(name.data(), static_cast<DWORD>(name.size()));
    return name;
}

std::uint64_t FileBytes(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

} // namespace

std::uint64_t WorkListSize::Total(const std::wstring& folder,
                                  const std::vector<std::wstring>& entries) {
    std::uint64_t total = 0;
    for (const std::wstring& entry : entries) {
        const auto [place, added] = known_.try_emplace(Key(entry), 0);
        if (added) place->second = FileBytes(folder + entry);
        total += place->second;
    }
    return total;
}

void WorkListSize::Forget(const std::wstring& entry) {
    known_.erase(Key(entry));
}

} // namespace pictoraft
