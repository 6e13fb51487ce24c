#include "installer/setup/certificate_table.h"

#include <algorithm>

namespace installer {

namespace {

std::optional<std::uint32_t> ReadLittleEndian(std::string_view bytes, std::uint64_t at, int width) {
    if (at + std::uint64_t(width) > bytes.size()) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[std::size_t(at) + std::size_t(i)]);
    return value;
}

constexpr std::uint32_t kPe32Magic = 0x10B;
constexpr std::uint32_t kPe32PlusMagic = 0x20B;
constexpr std::uint32_t kSecurityEntry = 4;

} // namespace

std::optional<CertificateTable> FindCertificateTable(std::string_view headers,
                                                     std::uint64_t fileSize) {
    if (headers.substr(0, 2) != "MZ") return std::nullopt;
    const auto peOffset = ReadLittleEndian(headers, 0x3C, 4);
    if (!peOffset || headers.substr(std::min<std::size_t>(*peOffset, headers.size()), 4) !=
                         std::string_view("PE\0\0", 4))
        return std::nullopt;
    const std::uint64_t coff = std::uint64_t(*peOffset) + 4;
    const auto optionalSize = ReadLittleEndian(headers, coff + 16, 2);
    const std::uint64_t optional = coff + 20;
    const auto magic = ReadLittleEndian(headers, optional, 2);
    if (!optionalSize || !magic) return std::nullopt;
    std::uint64_t countAt = 0;
    if (*magic == kPe32Magic)
        countAt = optional + 92;
    else if (*magic == kPe32PlusMagic)
        countAt = optional + 108;
    else
        return std::nullopt;
    const auto entryCount = ReadLittleEndian(headers, countAt, 4);
    const std::uint64_t entryOffset = countAt + 4 + kSecurityEntry * 8;
    if (!entryCount || *entryCount <= kSecurityEntry || entryOffset + 8 > optional + *optionalSize)
        return std::nullopt;
    const auto tableOffset = ReadLittleEndian(headers, entryOffset, 4);
    const auto tableSize = ReadLittleEndian(headers, entryOffset + 4, 4);
    if (!tableOffset || !tableSize || *tableSize == 0) return std::nullopt;
    const std::uint64_t headersEnd = optional + *optionalSize;
    if (*tableOffset < headersEnd || std::uint64_t(*tableOffset) + *tableSize > fileSize)
        return std::nullopt;
    return CertificateTable{*tableOffset, *tableSize, entryOffset, optional + 64};
}

} // namespace installer
