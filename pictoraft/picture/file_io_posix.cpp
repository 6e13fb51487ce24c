#include "pictoraft/picture/file_io.h"

#include "pictoraft/picture/bitmap.h"
#include "pictoraft/picture/picture_error.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pictoraft {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closing can report a late write error, so the writer checks it.
    int close() { return ::close(std::exchange(fd_, -1)); }

private:
    int fd_;
};

std::string SystemReason(int error) {
    return std::strerror(error);
}

std::filesystem::path TemporaryNameBeside(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    auto name = path.filename().string();
    name += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return path.parent_path() / name;
}

} // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) throw FileError(FileError::Kind::Open, path, SystemReason(errno));
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        throw FileError(FileError::Kind::Open, path, SystemReason(errno));
    if (S_ISDIR(info.st_mode)) throw FileError(FileError::Kind::Open, path, SystemReason(EISDIR));
    if (static_cast<unsigned long long>(info.st_size) > Bitmap::kMaxBytes)
        throw FileError(FileError::Kind::Open, path, "The file is too large.");

    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw FileError(FileError::Kind::Open, path, SystemReason(errno));
        if (got == 0) break; // the file shrank while we read it
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

namespace {

// Where writing to `path` must go: the file a chain of symbolic links ends at.
std::filesystem::path FollowLinks(const std::filesystem::path& path) {
    std::filesystem::path target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
        std::error_code error;
        const auto next = std::filesystem::read_symlink(target, error);
        if (error) throw FileError(FileError::Kind::Create, path, error.message());
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    throw FileError(FileError::Kind::Create, path, SystemReason(ELOOP));
}

enum class Existing { Replace, Refuse };

void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
               Existing existing) {
    const auto target = FollowLinks(path);
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing && existing == Existing::Refuse)
        throw FileError(FileError::Kind::Create, path, SystemReason(EEXIST));
    // The permission bits say read-only even to root, whom access() lets through.
    if (replacing && (::access(target.c_str(), W_OK) != 0 || (old.st_mode & 0222) == 0))
        throw FileError(FileError::Kind::Create, path, SystemReason(EACCES));

    const auto temporary = TemporaryNameBeside(target);
    FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file.get() < 0) throw FileError(FileError::Kind::Create, path, SystemReason(errno));

    auto fail = [&](int error) {
        file.close();
        ::unlink(temporary.c_str());
        throw FileError(FileError::Kind::Create, path, SystemReason(error));
    };
    if (replacing) {
        if (::fchmod(file.get(), old.st_mode & 07777) != 0) fail(errno);
        // Only root may give a file away; anyone else replaces it as its new owner.
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
            ::fchown(file.get(), old.st_uid, old.st_gid) != 0 && errno != EPERM)
            fail(errno);
    }

    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto put = ::write(file.get(), bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) fail(errno);
        done += static_cast<std::size_t>(put);
    }
    if (::fsync(file.get()) != 0) fail(errno);
    if (file.close() != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw FileError(FileError::Kind::Create, path, SystemReason(error));
    }
    if (existing == Existing::Refuse) {
        // A hard link is made only where the name is free, in one step. File systems
        // without hard links get a check just before the rename instead.
        struct stat taken {};
        if (::link(temporary.c_str(), target.c_str()) == 0) {
            ::unlink(temporary.c_str());
            return;
        }
        const int error = errno;
        if (error == EEXIST || ::lstat(target.c_str(), &taken) == 0) {
            ::unlink(temporary.c_str());
            throw FileError(FileError::Kind::Create, path, SystemReason(EEXIST));
        }
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw FileError(FileError::Kind::Create, path, SystemReason(error));
    }
}

} // namespace

void WriteFileReplacing(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    WriteFile(path, bytes, Existing::Replace);
}

void WriteNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    WriteFile(path, bytes, Existing::Refuse);
}

} // namespace pictoraft
