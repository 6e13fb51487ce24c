// Where a program image's Authenticode signature lies: the certificate table that
// the optional header's security entry names. Signing tools add it at the end of the
// file, after the installer archive; the archive is read from the bytes before it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace installer {

// Enough of a file's start for FindCertificateTable: the headers of any usual program.
inline constexpr std::size_t kImageHeaderBytes = 4096;

struct CertificateTable {
    std::uint64_t offset = 0;         // file offset of the table
    std::uint64_t size = 0;           // its size in bytes
    std::uint64_t entryOffset = 0;    // file offset of the security entry (8 bytes)
    std::uint64_t checksumOffset = 0; // file offset of the header's checksum (4 bytes)
};

// The certificate table named by the headers at the start of a file of fileSize
// bytes; nullopt when the file is no program image, names none, or names one that
// does not lie wholly inside the file after the headers.
std::optional<CertificateTable> FindCertificateTable(std::string_view headers,
                                                     std::uint64_t fileSize);

} // namespace installer
