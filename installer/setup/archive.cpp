#include "installer/setup/archive.h"

#include "installer/setup/archive_files.h"
#include "installer/setup/certificate_table.h"

#include <unzip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

namespace installer {

namespace {

constexpr std::size_t ChunkSize = 16384;
// Deflate's best case: 258-byte matches coded in about two bits each.
constexpr std::uint64_t MaximumDeflateRatio = 1032;

struct UnzipCloser {
    void operator()(void* handle) const { unzClose(handle); }
};
using UnzipHandle = std::unique_ptr<void, UnzipCloser>;

// The file as minizip sees it: the real file cut at `end`, so that a signature
// after the archive is neither searched for the archive's end record nor read.
struct FileView {
    zlib_filefunc64_def file{};
    std::uint64_t end = 0;
};

FileView& ViewOf(voidpf opaque) {
    return *static_cast<FileView*>(opaque);
}

voidpf ZCALLBACK ViewOpen(voidpf opaque, const void* name, int mode) {
    FileView& view = ViewOf(opaque);
    return view.file.zopen64_file(view.file.opaque, name, mode);
}

uLong ZCALLBACK ViewRead(voidpf opaque, voidpf stream, void* buffer, uLong size) {
    FileView& view = ViewOf(opaque);
    const ZPOS64_T at = view.file.ztell64_file(view.file.opaque, stream);
    if (at >= view.end) return 0;
    if (size > view.end - at) size = uLong(view.end - at);
    return view.file.zread_file(view.file.opaque, stream, buffer, size);
}

uLong ZCALLBACK ViewWrite(voidpf, voidpf, const void*, uLong) {
    return 0;
}

ZPOS64_T ZCALLBACK ViewTell(voidpf opaque, voidpf stream) {
    FileView& view = ViewOf(opaque);
    return view.file.ztell64_file(view.file.opaque, stream);
}

long ZCALLBACK ViewSeek(voidpf opaque, voidpf stream, ZPOS64_T offset, int origin) {
    FileView& view = ViewOf(opaque);
    if (origin == ZLIB_FILEFUNC_SEEK_END) {
        // minizip only seeks to the end itself (offset 0) to learn the size.
        offset += view.end;
        origin = ZLIB_FILEFUNC_SEEK_SET;
    }
    return view.file.zseek64_file(view.file.opaque, stream, offset, origin);
}

int ZCALLBACK ViewClose(voidpf opaque, voidpf stream) {
    FileView& view = ViewOf(opaque);
    return view.file.zclose_file(view.file.opaque, stream);
}

int ZCALLBACK ViewError(voidpf opaque, voidpf stream) {
    FileView& view = ViewOf(opaque);
    return view.file.zerror_file(view.file.opaque, stream);
}

// The one open archive of the process.
struct OpenArchiveRecord {
    FileView view; // before zip: minizip uses it until the handle is closed
    UnzipHandle zip;
    std::uint64_t fileSize = 0;
    ArchiveProgress progress;
};
OpenArchiveRecord openArchive;

std::uint64_t FileSizeOf(const std::string& path) {
    const std::int64_t size = FileSize(path);
    return size < 0 ? 0 : static_cast<std::uint64_t>(size);
}

// Where the archive's bytes end: at the certificate table when the file is signed.
std::uint64_t ArchiveEnd(const std::string& path, std::uint64_t fileSize) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file) return fileSize;
    std::string headers(kImageHeaderBytes, '\0');
    headers.resize(std::fread(headers.data(), 1, headers.size(), file.get()));
    const auto table = FindCertificateTable(headers, fileSize);
    return table ? table->offset : fileSize;
}

// `view` must outlive the handle.
UnzipHandle OpenUnzip(const std::string& path, FileView& view) {
    fill_fopen64_filefunc(&view.file);
    view.end = ArchiveEnd(path, FileSizeOf(path));
    zlib_filefunc64_def functions{};
    functions.zopen64_file = ViewOpen;
    functions.zread_file = ViewRead;
    functions.zwrite_file = ViewWrite;
    functions.ztell64_file = ViewTell;
    functions.zseek64_file = ViewSeek;
    functions.zclose_file = ViewClose;
    functions.zerror_file = ViewError;
    functions.opaque = &view;
    return UnzipHandle(unzOpen2_64(path.c_str(), &functions));
}

std::string ToBackslashes(std::string text) {
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

// Closes the current member of the open archive when the scope ends.
class CurrentMemberReader {
public:
    explicit CurrentMemberReader(void* zip) : zip_(zip), open_(unzOpenCurrentFile(zip) == UNZ_OK) {}
    ~CurrentMemberReader() {
        if (open_) unzCloseCurrentFile(zip_);
    }
    CurrentMemberReader(const CurrentMemberReader&) = delete;
    CurrentMemberReader& operator=(const CurrentMemberReader&) = delete;

    bool IsOpen() const { return open_; }
    // Bytes read, 0 at the end of the data or on a read error.
    std::size_t Read(char* buffer, std::size_t size) {
        const int read = unzReadCurrentFile(zip_, buffer, unsigned(size));
        return read > 0 ? std::size_t(read) : 0;
    }

private:
    void* zip_;
    bool open_;
};

int ReportProgress(const std::string& text, float percent) {
    return openArchive.progress ? openArchive.progress(text, percent) : 1;
}

// Creates every folder of target's folder part from left to right; false when the
// callback asked to stop.
bool CreateFoldersOf(const std::string& target) {
    for (std::size_t at = target.find('\\'); at != std::string::npos;
         at = target.find('\\', at + 1)) {
        if (at == 0) continue;
        const std::string folder = target.substr(0, at + 1);
        if (CreateOneFolder(target.substr(0, at)) != FolderCreation::Created) continue;
        if (ReportProgress(folder, 100.0f) == ArchiveStopValue) return false;
    }
    return true;
}

std::string LastPathElement(const std::string& name) {
    const auto slash = name.rfind('\\');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

} // namespace

int ArchiveOpen(const std::string& path) {
    if (openArchive.zip) return 0;
    UnzipHandle zip = OpenUnzip(path, openArchive.view);
    if (!zip) return 0;
    openArchive.zip = std::move(zip);
    openArchive.fileSize = FileSizeOf(path);
    return 1;
}

void ArchiveClose() {
    openArchive.zip.reset();
}

bool ArchiveIsOpen() {
    return bool(openArchive.zip);
}

int ArchiveFirst() {
    return openArchive.zip && unzGoToFirstFile(openArchive.zip.get()) == UNZ_OK ? 1 : 0;
}

int ArchiveNext() {
    if (!openArchive.zip) return -1;
    return unzGoToNextFile(openArchive.zip.get()) == UNZ_OK ? 0 : 1;
}

int ArchiveMemberInfo(ArchiveMemberInformation& info) {
    if (!openArchive.zip) return 0;
    unz_file_info64 raw{};
    char name[1024];
    if (unzGetCurrentFileInfo64(openArchive.zip.get(), &raw, name, sizeof name, nullptr, 0, nullptr,
                                0) != UNZ_OK)
        return 0;
    // Names longer than the buffer come back cut; refuse them rather than use a wrong name.
    if (raw.size_filename >= sizeof name) return 0;
    info.name = ToBackslashes(std::string(name, raw.size_filename));
    info.unpackedSize = std::uint32_t(raw.uncompressed_size);
    info.packedSize = std::uint32_t(raw.compressed_size);
    info.crc32 = std::uint32_t(raw.crc);
    info.dosDateTime = std::uint32_t(raw.dosDate);
    info.externalAttributes = std::uint32_t(raw.external_fa);
    info.compressionMethod = std::uint32_t(raw.compression_method);
    return 1;
}

int ArchiveReadMember(char* buffer, std::uint32_t size) {
    if (!openArchive.zip) return ArchiveFailed;
    CurrentMemberReader member(openArchive.zip.get());
    if (!member.IsOpen()) return ArchiveFailed;
    std::uint32_t done = 0;
    while (done < size) {
        const std::size_t read =
            member.Read(buffer + done, std::min<std::size_t>(size - done, ChunkSize * 64));
        if (read == 0) return ArchiveFailed;
        done += std::uint32_t(read);
    }
    ArchiveMemberInformation info;
    if (!ArchiveMemberInfo(info)) return ArchiveFailed;
    const auto crc = crc32(0L, reinterpret_cast<const Bytef*>(buffer), size);
    return crc == info.crc32 ? ArchiveOk : ArchiveCrcMismatch;
}

namespace {

// The current member's information and its target under destinationFolder, with
// the target's folders created and reported: ArchiveOk, or the result that ends
// the member there.
int PrepareCurrentMember(const std::string& destinationFolder, int keepFolders,
                         ArchiveMemberInformation& info, std::string& target) {
    if (!ArchiveMemberInfo(info)) return ArchiveFailed;
    std::string destination = destinationFolder;
    if (destination.empty() || destination.back() != '\\') destination += '\\';
    const std::string relative = keepFolders ? info.name : LastPathElement(info.name);
    if (!ArchiveMemberNameIsSafe(info.name)) return ArchiveCannotCreate;
    target = ToBackslashes(destination + relative);
    return CreateFoldersOf(target) ? ArchiveOk : ArchiveStopped;
}

bool IsFolderEntry(const std::string& target) {
    return target.empty() || target.back() == '\\';
}

OutputFile OpenTarget(const std::string& target, std::uint32_t externalAttributes) {
    // Replacing at once spares every new file a look for an existing one (under
    // Wine a scan of the folder); only a file that resists gets its attributes
    // cleared and is tried again.
    OutputFile file = OutputFile::CreateReplacing(target, externalAttributes);
    if (!file && PathExists(target)) {
        SetNormalAttributes(target);
        file = OutputFile::CreateReplacing(target, externalAttributes);
    }
    return file;
}

void FinishTarget(OutputFile& file, const std::string& target, std::uint32_t dosDateTime,
                  std::uint32_t externalAttributes) {
    file.SetModifiedTime(dosDateTime);
    file.Close();
    if (!file.HasRequestedAttributes()) ApplyMemberAttributes(target, externalAttributes);
}

float MemberPercent(std::uint64_t done, std::uint32_t size) {
    return done < 1 || size < 1 ? 0.0f : float(double(done) * 100.0 / double(size));
}

} // namespace

int ArchiveExtractMember(const std::string& destinationFolder, int keepFolders) {
    ArchiveMemberInformation info;
    std::string target;
    if (const int prepared = PrepareCurrentMember(destinationFolder, keepFolders, info, target);
        prepared != ArchiveOk)
        return prepared;
    // A folder entry has nothing to write once its folders exist.
    if (IsFolderEntry(target)) return ArchiveOk;

    // What can fail before a byte is written is tried first: a failure must not leave
    // an empty file in place of the member, or of a file it was to replace.
    std::unique_ptr<char[]> chunk(new (std::nothrow) char[ChunkSize]);
    if (!chunk) return ArchiveFailed;
    CurrentMemberReader member(openArchive.zip.get());
    if (!member.IsOpen()) return ArchiveFailed;
    OutputFile file = OpenTarget(target, info.externalAttributes);
    if (!file) return ArchiveCannotCreate;

    uLong crc = crc32(0L, Z_NULL, 0);
    std::uint64_t written = 0;
    while (written < info.unpackedSize) {
        const std::size_t read = member.Read(chunk.get(), ChunkSize);
        if (read == 0) break;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.get()), uInt(read));
        // A failed write (a full disk) must not pass as an intact file, nor stay
        // behind half written whatever the user answers.
        if (!file.Write(chunk.get(), read)) {
            file.Close();
            DeleteUnfinishedFile(target);
            return ArchiveCannotCreate;
        }
        written += read;
        if (openArchive.progress &&
            openArchive.progress(target, MemberPercent(written, info.unpackedSize)) ==
                ArchiveStopValue)
            return ArchiveStopped;
    }

    FinishTarget(file, target, info.dosDateTime, info.externalAttributes);
    return std::uint32_t(crc) == info.crc32 && written == info.unpackedSize ? ArchiveOk
                                                                            : ArchiveCrcMismatch;
}

int ArchiveInflateMember(const std::string& destinationFolder, int keepFolders,
                         InflatedMember& inflated) {
    ArchiveMemberInformation info;
    std::string target;
    if (const int prepared = PrepareCurrentMember(destinationFolder, keepFolders, info, target);
        prepared != ArchiveOk)
        return prepared;
    if (IsFolderEntry(target) || info.unpackedSize > ArchiveInflateLimit) return ArchiveFailed;

    std::vector<char> data;
    // One byte more than the header promises, to see data that runs on.
    try {
        data.resize(std::size_t(info.unpackedSize) + 1);
    } catch (const std::bad_alloc&) {
        return ArchiveFailed;
    }
    CurrentMemberReader member(openArchive.zip.get());
    if (!member.IsOpen()) return ArchiveFailed;
    std::size_t done = 0;
    while (done < data.size()) {
        const std::size_t read =
            member.Read(data.data() + done, std::min<std::size_t>(ChunkSize, data.size() - done));
        if (read == 0) break;
        done += read;
        if (openArchive.progress &&
            openArchive.progress(target, MemberPercent(done, info.unpackedSize)) ==
                ArchiveStopValue)
            return ArchiveStopped;
    }
    const auto crc = crc32(0L, reinterpret_cast<const Bytef*>(data.data()), uInt(done));
    if (done != info.unpackedSize || std::uint32_t(crc) != info.crc32) return ArchiveCrcMismatch;
    data.resize(done);
    inflated.target = std::move(target);
    inflated.data = std::move(data);
    inflated.dosDateTime = info.dosDateTime;
    inflated.externalAttributes = info.externalAttributes;
    return ArchiveOk;
}

int WriteInflatedMember(const InflatedMember& member) {
    OutputFile file = OpenTarget(member.target, member.externalAttributes);
    if (!file) return ArchiveCannotCreate;
    if (!file.Write(member.data.data(), member.data.size())) {
        file.Close();
        DeleteUnfinishedFile(member.target);
        return ArchiveCannotCreate;
    }
    FinishTarget(file, member.target, member.dosDateTime, member.externalAttributes);
    return ArchiveOk;
}

struct ArchiveFile::Parts {
    FileView view; // before zip: minizip uses it until the handle is closed
    UnzipHandle zip;
};

ArchiveFile::ArchiveFile(const std::string& path) : parts_(std::make_unique<Parts>()) {
    parts_->zip = OpenUnzip(path, parts_->view);
}

ArchiveFile::~ArchiveFile() = default;

void* ArchiveFile::zip() const {
    return parts_->zip.get();
}

void ArchiveSetProgress(ArchiveProgress callback) {
    openArchive.progress = std::move(callback);
}

int ArchiveCountMembers(const std::string& path) {
    FileView view;
    UnzipHandle zip = OpenUnzip(path, view);
    unz_global_info64 global{};
    if (!zip || unzGetGlobalInfo64(zip.get(), &global) != UNZ_OK) return -1;
    return int(global.number_entry);
}

std::int64_t ArchiveTotalSize(const std::string& path) {
    FileView view;
    UnzipHandle zip = OpenUnzip(path, view);
    if (!zip) return -1;
    std::int64_t total = 0;
    for (int status = unzGoToFirstFile(zip.get()); status == UNZ_OK;
         status = unzGoToNextFile(zip.get())) {
        unz_file_info64 raw{};
        if (unzGetCurrentFileInfo64(zip.get(), &raw, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return -1;
        total += std::int64_t(raw.uncompressed_size);
    }
    return total;
}

bool ArchiveMemberSizeIsPlausible(const ArchiveMemberInformation& info) {
    if (info.packedSize > openArchive.fileSize) return false;
    if (info.compressionMethod == 0) return info.unpackedSize == info.packedSize;
    return std::uint64_t(info.unpackedSize) <=
           std::uint64_t(info.packedSize) * MaximumDeflateRatio + 1024;
}

bool ArchiveMemberNameIsSafe(const std::string& name) {
    if (name.empty() || name.front() == '\\' || name.front() == '/') return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos) end = name.size();
        const std::string_view element(name.data() + start, end - start);
        if (!element.empty() && element != "." && FileNameProblem(element)) return false;
        start = end + 1;
    }
    return true;
}

} // namespace installer
