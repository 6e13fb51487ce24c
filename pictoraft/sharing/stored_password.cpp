#include "pictoraft/sharing/stored_password.h"

#include "pictoraft/sharing/stream_scrambler.h"

namespace pictoraft::ftp {

namespace {

constexpr std::string_view kProtectedPrefix = "P:";

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

std::string HexFromBytes(std::string_view bytes) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

std::string BytesFromHex(std::string_view hex) {
    std::string bytes;
    int high = -1;
    for (char c : hex) {
        const int digit = HexDigit(c);
        if (digit < 0) continue;
        if (high < 0) {
            high = digit;
        } else {
            bytes += static_cast<char>(high * 16 + digit);
            high = -1;
        }
    }
    return bytes;
}

std::string StorePassword(std::string_view password, const ProtectBytes& protect) {
    if (password.empty()) return {};
    return std::string(kProtectedPrefix) + HexFromBytes(protect(password));
}

std::string ReadStoredPassword(std::string_view value, const UnprotectBytes& unprotect,
                               std::uint16_t scramblerKey) {
    if (value.empty()) return {};
    if (value.substr(0, kProtectedPrefix.size()) == kProtectedPrefix) {
        const std::optional<std::string> plain =
            unprotect(BytesFromHex(value.substr(kProtectedPrefix.size())));
        // Unreadable here (another user's file): nothing the server would accept.
        return plain ? *plain : std::string();
    }
    return Unscramble(BytesFromHex(value), scramblerKey);
}

std::string StoreScrambledPassword(std::string_view password, std::uint16_t scramblerKey) {
    return HexFromBytes(Scramble(password, scramblerKey));
}

} // namespace pictoraft::ftp
