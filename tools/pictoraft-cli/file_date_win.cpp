#include "tools/pictoraft-cli/file_date.h"

#include "pictoraft/picture/picture_error.h"
#include "win32/handle.h"

#include <windows.h>

#include <string>

namespace pictoraft::cli {

namespace {

// FILETIME counts 100-nanosecond ticks from 1601-01-01 UTC.
constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kSecondsFrom1601To1970 = 11'644'473'600;

std::string Reason(const char* what) {
    return std::string(what) + " (system error " + std::to_string(::GetLastError()) + ").";
}

} // namespace

FileDate ReadFileDate(const std::filesystem::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        throw FileError(FileError::Kind::Open, path, Reason("Its date could not be read"));
    const auto ticks =
        static_cast<std::int64_t>(std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32 |
                                  data.ftLastWriteTime.dwLowDateTime);
    return {ticks / kTicksPerSecond - kSecondsFrom1601To1970,
            static_cast<std::uint32_t>(ticks % kTicksPerSecond * 100)};
}

void SetFileDate(const std::filesystem::path& path, const FileDate& date) {
    const std::int64_t ticks =
        (date.seconds + kSecondsFrom1601To1970) * kTicksPerSecond + date.nanoseconds / 100;
    if (ticks < 0)
        throw FileError(FileError::Kind::Create, path,
                        "Its date could not be set: Windows keeps no date before 1601.");
    const FILETIME time{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
    const win32::Handle file(::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file || !::SetFileTime(file.get(), nullptr, nullptr, &time))
        throw FileError(FileError::Kind::Create, path, Reason("Its date could not be set"));
}

} // namespace pictoraft::cli
