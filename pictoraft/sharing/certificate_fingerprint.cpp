#include "pictoraft/sharing/certificate_fingerprint.h"

namespace pictoraft::ftp {

namespace {

std::string HexDigitsOnly(std::string_view text) {
    std::string digits;
    for (char c : text) {
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) digits += c;
    }
    return digits;
}

} // namespace

std::string CertificateFingerprintText(std::string_view digest) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char byte : digest) {
        if (!text.empty()) text += ':';
        text += kHex[byte >> 4];
        text += kHex[byte & 0x0F];
    }
    return text;
}

bool SameFingerprint(std::string_view a, std::string_view b) {
    const std::string digitsA = HexDigitsOnly(a);
    return !digitsA.empty() && digitsA == HexDigitsOnly(b);
}

} // namespace pictoraft::ftp
