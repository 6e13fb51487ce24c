#include "installer/setup/archive_files.h"

#include <windows.h>

#include <utility>

namespace installer {

namespace {

HANDLE AsHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// Attribute bits SetFileAttributes accepts; Unix modes that other archivers keep in
// the high word of the external attributes are not Windows attributes.
constexpr DWORD SettableAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                     FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                     FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                                     FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Creation with the read-only bit would be allowed, but the time is set on the
// open handle afterwards, so read-only comes last.
DWORD CreationAttributes(std::uint32_t externalAttributes) {
    const DWORD attributes = externalAttributes & SettableAttributes & ~FILE_ATTRIBUTE_READONLY;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

} // namespace

FolderCreation CreateOneFolder(const std::string& path) {
    if (::CreateDirectoryA(path.c_str(), nullptr)) return FolderCreation::Created;
    return ::GetLastError() == ERROR_ALREADY_EXISTS ? FolderCreation::Existed
                                                    : FolderCreation::Failed;
}

bool PathExists(const std::string& path) {
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::int64_t FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return -1;
    return (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool IsExistingFolder(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void SetNormalAttributes(const std::string& path) {
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

void DeleteUnfinishedFile(const std::string& path) {
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileA(path.c_str());
}

void ApplyMemberAttributes(const std::string& path, std::uint32_t externalAttributes) {
    const DWORD attributes = externalAttributes & SettableAttributes;
    ::SetFileAttributesA(path.c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL);
}

OutputFile OutputFile::CreateReplacing(const std::string& path, std::uint32_t externalAttributes) {
    const DWORD attributes = CreationAttributes(externalAttributes);
    HANDLE file =
        ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr);
    // Creating (or replacing) adds the archive bit to the attributes given; a
    // truncated file keeps its own.
    const bool complete =
        file != INVALID_HANDLE_VALUE &&
        (attributes | FILE_ATTRIBUTE_ARCHIVE) == (externalAttributes & SettableAttributes);
    if (file == INVALID_HANDLE_VALUE)
        file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, attributes,
                             nullptr);
    if (file == INVALID_HANDLE_VALUE) return OutputFile();
    return OutputFile(reinterpret_cast<std::intptr_t>(file), complete);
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
    return handle_ != -1;
}

bool OutputFile::Write(const char* data, std::size_t size) {
    while (size > 0) {
        DWORD written = 0;
        const DWORD chunk = size > 0x40000000 ? 0x40000000 : DWORD(size);
        if (!::WriteFile(AsHandle(handle_), data, chunk, &written, nullptr) || written == 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

void OutputFile::SetModifiedTime(std::uint32_t dosDateTime) {
    FILETIME local{}, utc{};
    if (!::DosDateTimeToFileTime(WORD(dosDateTime >> 16), WORD(dosDateTime & 0xFFFF), &local))
        return;
    if (!::LocalFileTimeToFileTime(&local, &utc)) return;
    ::SetFileTime(AsHandle(handle_), nullptr, nullptr, &utc);
}

void OutputFile::Close() {
    if (handle_ != -1) ::CloseHandle(AsHandle(std::exchange(handle_, -1)));
}

std::int64_t DiskSpace(const std::string& path, const std::string& mode) {
    std::string lowered = mode;
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    if (lowered != "t" && lowered != "f" && lowered != "u") return -1;
    ULARGE_INTEGER available{}, total{}, totalFree{};
    if (!::GetDiskFreeSpaceExA(path.c_str(), &available, &total, &totalFree)) return -1;
    if (lowered == "t") return std::int64_t(total.QuadPart);
    if (lowered == "f") return std::int64_t(available.QuadPart);
    return std::int64_t(total.QuadPart - available.QuadPart);
}

std::int64_t FixedDrivesFreeSpace() {
    // An empty floppy or card drive would otherwise ask the user to insert a disk.
    const UINT previousMode = ::SetErrorMode(SEM_FAILCRITICALERRORS);
    std::int64_t sum = 0;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string root = std::string(1, letter) + ":\\";
        if (::GetDriveTypeA(root.c_str()) != DRIVE_FIXED) continue;
        const std::int64_t free = DiskSpace(root, "f");
        if (free > 0) sum += free;
    }
    ::SetErrorMode(previousMode);
    return sum;
}

} // namespace installer
