#include "installer/setup/archive_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <mutex>
#include <utility>

namespace installer {

namespace {

std::string NativePath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

constexpr std::uint32_t ReadOnlyAttribute = 0x01;

} // namespace

FolderCreation CreateOneFolder(const std::string& path) {
    if (::mkdir(NativePath(path).c_str(), 0777) == 0) return FolderCreation::Created;
    return errno == EEXIST ? FolderCreation::Existed : FolderCreation::Failed;
}

bool PathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(NativePath(path).c_str(), &st) == 0;
}

std::int64_t FileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

bool IsExistingFolder(const std::string& path) {
    struct stat st {};
    return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void SetNormalAttributes(const std::string& path) {
    const std::string native = NativePath(path);
    struct stat st {};
    if (::stat(native.c_str(), &st) == 0) ::chmod(native.c_str(), (st.st_mode & 07777) | S_IWUSR);
}

void DeleteUnfinishedFile(const std::string& path) {
    ::unlink(NativePath(path).c_str());
}

void ApplyMemberAttributes(const std::string& path, std::uint32_t externalAttributes) {
    const std::string native = NativePath(path);
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0) return;
    mode_t mode = st.st_mode & 07777;
    mode = (externalAttributes & ReadOnlyAttribute) ? (mode & ~mode_t(0222)) : (mode | S_IWUSR);
    ::chmod(native.c_str(), mode);
}

// The mode comes from ApplyMemberAttributes: chmod by path is cheap here.
OutputFile OutputFile::CreateReplacing(const std::string& path, std::uint32_t) {
    const std::string native = NativePath(path);
    int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        fd = ::open(native.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0 && ::ftruncate(fd, 0) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    return OutputFile(fd, false);
}

OutputFile::~OutputFile() {
    Close();
}
OutputFile::OutputFile(OutputFile&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)),
      hasRequestedAttributes_(other.hasRequestedAttributes_) {}
OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, -1);
        hasRequestedAttributes_ = other.hasRequestedAttributes_;
    }
    return *this;
}
OutputFile::operator bool() const {
    return handle_ >= 0;
}

bool OutputFile::Write(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(static_cast<int>(handle_), data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

void OutputFile::SetModifiedTime(std::uint32_t dosDateTime) {
    std::tm local{};
    local.tm_year = int((dosDateTime >> 25) & 0x7F) + 80;
    local.tm_mon = int((dosDateTime >> 21) & 0x0F) - 1;
    local.tm_mday = int((dosDateTime >> 16) & 0x1F);
    local.tm_hour = int((dosDateTime >> 11) & 0x1F);
    local.tm_min = int((dosDateTime >> 5) & 0x3F);
    local.tm_sec = int(dosDateTime & 0x1F) * 2;
    local.tm_isdst = -1;
    // Writers run on several threads; the C library's time-zone state is not
    // something to share without a lock of our own.
    static std::mutex timeZoneLock;
    std::time_t when;
    {
        const std::lock_guard guard(timeZoneLock);
        when = std::mktime(&local);
    }
    if (when == std::time_t(-1)) return;
    const timespec times[2] = {{when, 0}, {when, 0}};
    ::futimens(static_cast<int>(handle_), times);
}

void OutputFile::Close() {
    if (handle_ >= 0) ::close(static_cast<int>(std::exchange(handle_, -1)));
}

std::int64_t DiskSpace(const std::string& path, const std::string& mode) {
    std::string lowered = mode;
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    if (lowered != "t" && lowered != "f" && lowered != "u") return -1;
    struct statvfs fs {};
    if (::statvfs(NativePath(path).c_str(), &fs) != 0) return -1;
    const auto total = std::int64_t(fs.f_blocks) * std::int64_t(fs.f_frsize);
    const auto available = std::int64_t(fs.f_bavail) * std::int64_t(fs.f_frsize);
    if (lowered == "t") return total;
    if (lowered == "f") return available;
    return total - available;
}

// A POSIX system has one tree: its root stands in for "all fixed drives".
std::int64_t FixedDrivesFreeSpace() {
    const std::int64_t free = DiskSpace("/", "f");
    return free < 0 ? 0 : free;
}

} // namespace installer
