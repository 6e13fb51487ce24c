// The installer's archive: the ZIP appended to the running executable, read with
// minizip. One archive is open at a time, process-wide; operations return the
// installer's integer results and never throw.
#pragma once

#include "installer/common/file_name_rule.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace installer {

// What the reader reports about the current member. The name uses "\" only.
struct ArchiveMemberInformation {
    std::string name;
    std::uint32_t unpackedSize = 0;
    std::uint32_t packedSize = 0;
    std::uint32_t crc32 = 0;
    std::uint32_t dosDateTime = 0; // date in the high word, time in the low word
    std::uint32_t externalAttributes = 0;
    std::uint32_t compressionMethod = 0; // 0 stored, 8 deflated
};

// Result codes of ArchiveExtractMember (ArchiveReadMember uses 0, 1 and 254).
enum ArchiveResult : int {
    ArchiveFailed = 0,
    ArchiveOk = 1,
    ArchiveCannotCreate = 253,
    ArchiveCrcMismatch = 254,
    ArchiveStopped = 255,
};

// Progress callback: (text, percent 0..100) -> 1 to go on, ArchiveStopValue to stop.
using ArchiveProgress = std::function<int(const std::string& text, float percent)>;
inline constexpr int ArchiveStopValue = -2;

int ArchiveOpen(const std::string& path);
void ArchiveClose();
bool ArchiveIsOpen();
int ArchiveFirst();
// 0 while there is a next member (it becomes current), non-zero at the end or on error.
int ArchiveNext();
int ArchiveMemberInfo(ArchiveMemberInformation& info);
// Reads the current member whole; size is the member's unpacked size.
int ArchiveReadMember(char* buffer, std::uint32_t size);
int ArchiveExtractMember(const std::string& destinationFolder, int keepFolders);

// A member read whole by ArchiveInflateMember, for WriteInflatedMember.
struct InflatedMember {
    std::string target; // full path of the file to write
    std::vector<char> data;
    std::uint32_t dosDateTime = 0;
    std::uint32_t externalAttributes = 0;
};
// The largest member ArchiveInflateMember takes into memory.
inline constexpr std::uint32_t ArchiveInflateLimit = 64u << 20;
// ArchiveExtractMember in two halves, so that writing one member can overlap
// reading the next: this half checks the name, creates and reports the folders,
// reads the data with the chunk progress and checks its length and CRC-32.
// ArchiveOk with member filled; otherwise ArchiveExtractMember's result for that
// step, with nothing written (a damaged member gives ArchiveCrcMismatch). A folder
// entry or a member above ArchiveInflateLimit gives ArchiveFailed.
int ArchiveInflateMember(const std::string& destinationFolder, int keepFolders,
                         InflatedMember& member);
// The writing half: ArchiveOk or ArchiveCannotCreate. It touches no archive
// state, so any thread may call it.
int WriteInflatedMember(const InflatedMember& member);
void ArchiveSetProgress(ArchiveProgress callback);

// An installer file's archive opened with minizip for reading on one's own, apart
// from the process-wide one: as ArchiveOpen, it reads only the bytes before a
// signature. zip() is minizip's handle, nullptr when no archive was found.
class ArchiveFile {
public:
    explicit ArchiveFile(const std::string& path);
    ~ArchiveFile();
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;
    void* zip() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// These open and close the archive at path themselves; -1 when it cannot be opened.
int ArchiveCountMembers(const std::string& path);
std::int64_t ArchiveTotalSize(const std::string& path);

// Whether a member of this size can be read whole into memory without trusting
// sizes that the archive cannot back: the packed data must fit in the archive
// file and deflate cannot expand by more than about 1032:1.
bool ArchiveMemberSizeIsPlausible(const ArchiveMemberInformation& info);

// A member name (with "\" or "/" separators) that stays inside the folder it is
// extracted to and names plain files: not absolute, and every element a plain file
// name by the shared file-name rule (no "..", device, control character, drive or
// stream colon, final dot or space). Empty and "." elements are harmless and allowed.
bool ArchiveMemberNameIsSafe(const std::string& name);

} // namespace installer
