// A file's modification time as the system keeps it, for --keep-date. The standard
// library's file clock counts nanoseconds in 64 bits and ends in 2262, so a photo dated
// later (a camera with a wrong clock) would fail; the system's own times go further.
#pragma once

#include <cstdint>
#include <filesystem>

namespace pictoraft::cli {

struct FileDate {
    std::int64_t seconds = 0; // since 1970-01-01 00:00 UTC
    std::uint32_t nanoseconds = 0;
    bool operator==(const FileDate&) const = default;
};

// Raise FileError (Open for reading, Create for setting) naming the file and the reason.
FileDate ReadFileDate(const std::filesystem::path& path);
void SetFileDate(const std::filesystem::path& path, const FileDate& date);

} // namespace pictoraft::cli
