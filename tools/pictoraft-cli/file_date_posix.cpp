#include "tools/pictoraft-cli/file_date.h"

#include "pictoraft/picture/picture_error.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

namespace pictoraft::cli {

FileDate ReadFileDate(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        throw FileError(FileError::Kind::Open, path,
                        std::string("Its date could not be read: ") + std::strerror(errno));
    return {static_cast<std::int64_t>(info.st_mtim.tv_sec),
            static_cast<std::uint32_t>(info.st_mtim.tv_nsec)};
}

void SetFileDate(const std::filesystem::path& path, const FileDate& date) {
    timespec times[2] = {};
    times[0].tv_nsec = UTIME_OMIT; // the access time stays
    times[1].tv_sec = static_cast<time_t>(date.seconds);
    times[1].tv_nsec = static_cast<long>(date.nanoseconds);
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        throw FileError(FileError::Kind::Create, path,
                        std::string("Its date could not be set: ") + std::strerror(errno));
}

} // namespace pictoraft::cli
