// File-system services the archive layer needs, one implementation per platform
// (archive_files_win.cpp, archive_files_posix.cpp). Paths are the installer's
// Windows form with "\" separators; the POSIX side maps them to "/".
#pragma once

#include <cstdint>
#include <string>

namespace installer {

enum class FolderCreation { Created, Existed, Failed };

// Creates one folder level; the parent must exist.
FolderCreation CreateOneFolder(const std::string& path);
bool PathExists(const std::string& path);
// The size of the file at path exactly as given (the archive's own executable);
// -1 when it cannot be read. No std::filesystem: it would triple the stub's size.
std::int64_t FileSize(const std::string& path);
bool IsExistingFolder(const std::string& path);
// Clears read-only, hidden and system so that the file can be replaced.
void SetNormalAttributes(const std::string& path);
// Deletes a file extraction created and could not finish; read-only or not.
void DeleteUnfinishedFile(const std::string& path);
// Applies a member's external attributes (the Windows attribute bits).
void ApplyMemberAttributes(const std::string& path, std::uint32_t externalAttributes);

// A file being written by extraction. Each Write hands its bytes to the system at
// once (no buffering of ours), which is all "flush" asks for: no disk sync.
class OutputFile {
public:
    // Creates or replaces path; falls back to truncating an existing file. The file
    // gets what it can of the member's externalAttributes at once: setting them by
    // path afterwards opens the file again, which costs a directory scan per file
    // where the file system ignores case in user space (Wine).
    static OutputFile CreateReplacing(const std::string& path,
                                      std::uint32_t externalAttributes = 0);
    OutputFile() = default;
    ~OutputFile();
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    explicit operator bool() const;
    // True when creation already gave the file every attribute it was asked for,
    // so that no ApplyMemberAttributes is needed.
    bool HasRequestedAttributes() const { return hasRequestedAttributes_; }
    bool Write(const char* data, std::size_t size);
    // Last-modified time from a DOS date (high word) and time (low word), local time.
    void SetModifiedTime(std::uint32_t dosDateTime);
    void Close();

private:
    OutputFile(std::intptr_t handle, bool hasRequestedAttributes)
        : handle_(handle), hasRequestedAttributes_(hasRequestedAttributes) {}
    std::intptr_t handle_ = -1;
    bool hasRequestedAttributes_ = false;
};

// Byte count of the drive or folder: mode "t" total, "f" free for the caller,
// "u" used; any other mode or a failed query gives -1.
std::int64_t DiskSpace(const std::string& path, const std::string& mode);

// Sum of the free bytes on all fixed drives (a drive that cannot be read adds nothing).
std::int64_t FixedDrivesFreeSpace();

} // namespace installer
