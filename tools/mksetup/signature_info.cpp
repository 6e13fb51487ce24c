#include "tools/mksetup/signature_info.h"

#include "installer/setup/certificate_table.h"

#include <array>
#include <fstream>
#include <vector>

namespace mksetup {

namespace {

// One DER element: its tag, its whole encoding and its contents.
struct Element {
    unsigned char tag = 0;
    std::string_view whole;
    std::string_view contents;
};

constexpr unsigned char kInteger = 0x02;
constexpr unsigned char kObjectId = 0x06;
constexpr unsigned char kSequence = 0x30;
constexpr unsigned char kSet = 0x31;
constexpr unsigned char kContext0 = 0xA0;

// Takes the next element off the front of `rest`; false when it is not DER.
bool Next(std::string_view& rest, Element& element) {
    if (rest.size() < 2) return false;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(rest[i]); };
    element.tag = byte(0);
    if ((element.tag & 0x1F) == 0x1F) return false; // long tags are not used here
    std::size_t length = byte(1);
    std::size_t header = 2;
    if (length & 0x80) {
        const std::size_t count = length & 0x7F;
        if (count == 0 || count > 4 || rest.size() < 2 + count) return false;
        length = 0;
        for (std::size_t i = 0; i < count; ++i)
            length = length << 8 | byte(2 + i);
        header += count;
    }
    if (rest.size() - header < length) return false;
    element.whole = rest.substr(0, header + length);
    element.contents = rest.substr(header, length);
    rest.remove_prefix(header + length);
    return true;
}

// The next element, which must carry this tag.
bool Expect(std::string_view& rest, unsigned char tag, Element& element) {
    return Next(rest, element) && element.tag == tag;
}

std::string_view NameKey(std::string_view oid) {
    // 2.5.4.n: the attribute types of a distinguished name that people read.
    static constexpr std::array<std::pair<unsigned char, std::string_view>, 6> kKeys = {
        {{3, "CN"}, {6, "C"}, {7, "L"}, {8, "ST"}, {10, "O"}, {11, "OU"}}};
    if (oid.size() != 3 || oid[0] != 0x55 || oid[1] != 0x04) return {};
    for (const auto& [number, key] : kKeys)
        if (static_cast<unsigned char>(oid[2]) == number) return key;
    return {};
}

// "CN=..., O=..." from a Name, in its own order; text kinds other than the
// one-byte ones are left out.
std::string FormatName(std::string_view name) {
    std::string text;
    Element set;
    while (Expect(name, kSet, set)) {
        std::string_view attributes = set.contents;
        Element attribute;
        while (Expect(attributes, kSequence, attribute)) {
            std::string_view parts = attribute.contents;
            Element oid;
            Element value;
            if (!Expect(parts, kObjectId, oid) || !Next(parts, value)) continue;
            const std::string_view key = NameKey(oid.contents);
            const bool oneByteText =
                value.tag == 0x0C || value.tag == 0x13 || value.tag == 0x14 || value.tag == 0x16;
            if (key.empty() || !oneByteText) continue;
            if (!text.empty()) text += ", ";
            text.append(key).append("=").append(value.contents);
        }
    }
    return text;
}

} // namespace

std::optional<std::string> SignerSubject(std::string_view signedData) {
    // ContentInfo { contentType, [0] SignedData }
    Element contentInfo;
    Element element;
    if (!Expect(signedData, kSequence, contentInfo)) return std::nullopt;
    std::string_view rest = contentInfo.contents;
    Element explicitData;
    Element data;
    if (!Expect(rest, kObjectId, element) || !Expect(rest, kContext0, explicitData))
        return std::nullopt;
    rest = explicitData.contents;
    if (!Expect(rest, kSequence, data)) return std::nullopt;
    // SignedData { version, digestAlgorithms, contentInfo, [0] certificates,
    // [1] crls (optional), signerInfos }
    rest = data.contents;
    Element certificates;
    if (!Expect(rest, kInteger, element) || !Expect(rest, kSet, element) ||
        !Expect(rest, kSequence, element) || !Expect(rest, kContext0, certificates))
        return std::nullopt;
    Element signerInfos;
    do {
        if (!Next(rest, signerInfos)) return std::nullopt;
    } while (signerInfos.tag != kSet);
    // The first SignerInfo { version, issuerAndSerialNumber { issuer, serial }, ... }
    std::string_view signer = signerInfos.contents;
    Element signerInfo;
    Element issuerAndSerial;
    Element issuer;
    Element serial;
    if (!Expect(signer, kSequence, signerInfo)) return std::nullopt;
    signer = signerInfo.contents;
    if (!Expect(signer, kInteger, element) || !Expect(signer, kSequence, issuerAndSerial))
        return std::nullopt;
    std::string_view identity = issuerAndSerial.contents;
    if (!Expect(identity, kSequence, issuer) || !Expect(identity, kInteger, serial))
        return std::nullopt;

    // The certificate with that issuer and serial number: Certificate { tbsCertificate
    // { [0] version, serial, signature, issuer, validity, subject, ... }, ... }
    std::string_view list = certificates.contents;
    Element certificate;
    while (Next(list, certificate)) {
        if (certificate.tag != kSequence) continue;
        std::string_view parts = certificate.contents;
        Element tbs;
        if (!Expect(parts, kSequence, tbs)) continue;
        std::string_view fields = tbs.contents;
        Element field;
        if (!Next(fields, field)) continue;
        if (field.tag == kContext0 && !Next(fields, field)) continue;
        if (field.tag != kInteger || field.whole != serial.whole) continue;
        Element certificateIssuer;
        Element subject;
        if (!Expect(fields, kSequence, element) || !Expect(fields, kSequence, certificateIssuer) ||
            certificateIssuer.whole != issuer.whole || !Expect(fields, kSequence, element) ||
            !Expect(fields, kSequence, subject))
            continue;
        return FormatName(subject.contents);
    }
    return std::nullopt;
}

std::string SignatureLine(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string headers(installer::kImageHeaderBytes, '\0');
    in.read(headers.data(), std::streamsize(headers.size()));
    headers.resize(std::size_t(in.gcount()));
    in.clear();
    in.seekg(0, std::ios::end);
    const auto fileSize = std::uint64_t(in.tellg());
    const auto table = installer::FindCertificateTable(headers, fileSize);
    if (!table) return "none";

    // WIN_CERTIFICATE { length, revision, type (2: PKCS #7 signed data), data }
    std::string bytes(std::size_t(table->size), '\0');
    in.seekg(std::streamoff(table->offset));
    in.read(bytes.data(), std::streamsize(bytes.size()));
    std::optional<std::string> subject;
    if (std::size_t(in.gcount()) == bytes.size() && bytes.size() > 8 && bytes[6] == 2 &&
        bytes[7] == 0)
        subject = SignerSubject(std::string_view(bytes).substr(8));
    // Appended piece by piece: GCC 12's restrict check misreads literal-plus-string.
    std::string line = "signed by ";
    line += subject ? *subject : std::string("(an unreadable signature)");
    const std::uint64_t after = fileSize - table->offset - table->size;
    if (after == 0) {
        line += "; it covers the whole archive";
    } else {
        line += "; NOT covered: ";
        line += std::to_string(after);
        line += " bytes after the signature (the installer never reads them)";
    }
    return line;
}

} // namespace mksetup
