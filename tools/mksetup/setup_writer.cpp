#include "tools/mksetup/setup_writer.h"

#include "installer/setup/archive.h"
#include "installer/setup/certificate_table.h"

#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace mksetup {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t Dos1980 = (1u << 21 | 1u << 16);
constexpr std::uint32_t ArchiveAttribute = 0x20;
// The end record counts members and offsets in 16 and 32 bits; beyond them only
// Zip64 helps, which the runtime's reader cannot open behind an executable.
constexpr std::uint64_t LargestArchive = 0xFFFFFFFFull - 0x10000;
constexpr std::size_t MostMembers = 0xFFFF;
constexpr std::size_t ChunkSize = 1 << 16;

// Removes the half-written file unless the build got to the end.
class PartialFile {
public:
    explicit PartialFile(fs::path path) : path_(std::move(path)) {}
    ~PartialFile() {
        std::error_code ignored;
        if (!kept_) fs::remove(path_, ignored);
    }
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;
    const fs::path& path() const { return path_; }
    void Keep() { kept_ = true; }

private:
    fs::path path_;
    bool kept_ = false;
};

struct ZipCloser {
    void operator()(void* zip) const { zipClose(zip, nullptr); }
};
using ZipHandle = std::unique_ptr<void, ZipCloser>;

// The image checksum of the header: 16-bit sums with carries folded in, the checksum
// field itself skipped, plus the file's length.
std::uint32_t ImageChecksum(const std::string& bytes, std::uint64_t checksumOffset) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        if (i == checksumOffset || i == checksumOffset + 2) continue;
        std::uint32_t word = static_cast<unsigned char>(bytes[i]);
        if (i + 1 < bytes.size())
            word |= std::uint32_t(static_cast<unsigned char>(bytes[i + 1])) << 8;
        sum += word;
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    sum = (sum & 0xFFFF) + (sum >> 16);
    return std::uint32_t(sum + bytes.size());
}

// Cuts a signature off the copied stub, clears the header entry naming it and gives
// the header the checksum of what is left, as the linker wrote it: a signed stub
// gives the same installer as the unsigned one.
bool DropStubSignature(const fs::path& path) {
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        if (!in && !in.eof()) return false;
    }
    const auto table = installer::FindCertificateTable(bytes, bytes.size());
    if (!table) return true;
    bytes.resize(std::size_t(table->offset));
    bytes.replace(std::size_t(table->entryOffset), 8, 8, '\0');
    const std::uint32_t checksum = ImageChecksum(bytes, table->checksumOffset);
    for (int i = 0; i < 4; ++i)
        bytes[std::size_t(table->checksumOffset) + std::size_t(i)] =
            char(checksum >> (8 * i) & 0xFF);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    return bool(out);
}

// {in} and {out} in the command, each path in double quotes.
std::string SigningCommandLine(std::string command, const fs::path& in, const fs::path& out) {
    for (const auto& [marker, path] :
         {std::pair{std::string("{in}"), in}, std::pair{std::string("{out}"), out}}) {
        // Appended, not literal-plus-string: GCC 12's restrict check misreads that.
        std::string quoted = "\"";
        quoted += path.string();
        quoted += '"';
        for (auto at = command.find(marker); at != std::string::npos;
             at = command.find(marker, at + quoted.size()))
            command.replace(at, marker.size(), quoted);
    }
    return command;
}

bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

bool AddMember(void* zip, const std::string& name, std::uint32_t dosDateTime,
               std::uint32_t attributes, const std::function<bool(void*)>& writeData) {
    zip_fileinfo info{};
    info.dosDate = dosDateTime;
    info.external_fa = attributes;
    // zipOpenNewFileInZip3 never asks for Zip64 extra fields.
    if (zipOpenNewFileInZip3(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                             Z_BEST_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                             nullptr, 0) != ZIP_OK)
        return false;
    const bool written = writeData(zip);
    return zipCloseFileInZip(zip) == ZIP_OK && written;
}

} // namespace

std::string DataFolderName(int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%07d", number % 10000000);
    return std::string("_$_INSTALLER_Data_") + digits + "_$_";
}

bool WriteSetup(const Project& project, const WriteOptions& options, std::string* error) {
    std::error_code fsError;
    const std::uint64_t stubSize = fs::file_size(options.stub, fsError);
    if (fsError)
        return Fail(error,
                    "cannot read the stub " + options.stub.string() + ": " + fsError.message());
    std::uint64_t total = stubSize;
    for (const auto& member : project.data)
        total += member.bytes.size() + 2 * (member.name.size() + 100);
    for (const auto& file : project.payload)
        total += file.size + 2 * (file.name.size() + 100);
    if (total > LargestArchive)
        return Fail(error, "the installer would reach 4 GiB, which the runtime cannot read");
    if (project.data.size() + project.payload.size() > MostMembers)
        return Fail(error, "more than 65,535 files");

    PartialFile partial(fs::path(options.output).concat(".partial"));
    fs::copy_file(options.stub, partial.path(), fs::copy_options::overwrite_existing, fsError);
    if (fsError)
        return Fail(error, "cannot write " + partial.path().string() + ": " + fsError.message());
    if (!DropStubSignature(partial.path()))
        return Fail(error, "cannot leave the stub's signature out of " + partial.path().string());

    {
        // Appending after the stub makes minizip count every offset from the start of the
        // executable.
        ZipHandle zip(zipOpen64(partial.path().string().c_str(), APPEND_STATUS_CREATEAFTER));
        if (!zip) return Fail(error, "cannot write " + partial.path().string());
        const std::string folder = DataFolderName(options.dataNumber) + "/";
        for (const DataMember& member : project.data) {
            const bool added =
                AddMember(zip.get(), folder + member.name, Dos1980, ArchiveAttribute, [&](void* z) {
                    return member.bytes.empty() ||
                           zipWriteInFileInZip(z, member.bytes.data(),
                                               unsigned(member.bytes.size())) == ZIP_OK;
                });
            if (!added) return Fail(error, "cannot add " + member.name);
        }
        std::vector<char> chunk(ChunkSize);
        for (const PayloadFile& file : project.payload) {
            const bool added =
                AddMember(zip.get(), file.name, file.dosDateTime, file.attributes, [&](void* z) {
                    std::ifstream in(file.source, std::ios::binary);
                    if (!in) return false;
                    std::uint64_t copied = 0;
                    while (in) {
                        in.read(chunk.data(), ChunkSize);
                        const auto got = std::size_t(in.gcount());
                        if (got == 0) break;
                        if (zipWriteInFileInZip(z, chunk.data(), unsigned(got)) != ZIP_OK)
                            return false;
                        copied += got;
                    }
                    return copied == file.size;
                });
            if (!added)
                return Fail(error, "cannot add " + file.source.string() +
                                       " (read error, or it changed while building)");
        }
        if (zipClose(zip.release(), nullptr) != ZIP_OK)
            return Fail(error, "cannot finish " + partial.path().string());
    }

    if (fs::file_size(partial.path(), fsError) > LargestArchive)
        return Fail(error, "the installer reached 4 GiB, which the runtime cannot read");

    // Signed last, payload included. The signed file must still hold the archive
    // whole, as the runtime finds it, or it does not replace anything.
    const std::size_t memberCount = project.data.size() + project.payload.size();
    PartialFile signedFile(fs::path(options.output).concat(".signed"));
    const fs::path* finished = &partial.path();
    if (!options.signCommand.empty()) {
        if (options.signCommand.find("{in}") == std::string::npos)
            return Fail(error, "the signing command does not name {in}");
        const bool separateOutput = options.signCommand.find("{out}") != std::string::npos;
        if (separateOutput) finished = &signedFile.path();
        fs::remove(signedFile.path(), fsError);
        const std::string command =
            SigningCommandLine(options.signCommand, partial.path(), signedFile.path());
        std::fflush(nullptr);
        const int status = std::system(command.c_str());
        if (status != 0)
            return Fail(error, "the signing command failed (status " + std::to_string(status) +
                                   "): " + command);
        // Signing tools write their output as they please; the installer stays a program.
        fs::permissions(*finished, fs::status(partial.path()).permissions(), fsError);
        if (installer::ArchiveCountMembers(finished->string()) != int(memberCount))
            return Fail(error, "the signed installer " + finished->string() +
                                   " no longer holds the whole archive");
    }
    fs::rename(*finished, options.output, fsError);
    if (fsError)
        return Fail(error, "cannot replace " + options.output.string() + ": " + fsError.message());
    (finished == &partial.path() ? partial : signedFile).Keep();
    return true;
}

} // namespace mksetup
