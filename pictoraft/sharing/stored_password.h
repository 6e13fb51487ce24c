// The Password value of a profile: protected bytes written as "P:" and hex digits; any
// other value is the older scrambled form (hex digits of the scrambled bytes). The
// protection itself is the platform's, reached through the two callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pictoraft::ftp {

using ProtectBytes = std::function<std::string(std::string_view)>;
// Empty optional when the bytes cannot be unprotected (another user, damaged).
using UnprotectBytes = std::function<std::optional<std::string>(std::string_view)>;

std::string HexFromBytes(std::string_view bytes);
// Pairs of hex digits; a stray character or an odd digit at the end is skipped.
std::string BytesFromHex(std::string_view hex);

// The value written for a password: empty for an empty password.
std::string StorePassword(std::string_view password, const ProtectBytes& protect);

// The password a stored value stands for. A protected value that cannot be
// unprotected, and a damaged value of either form, give some unusable text that the
// server will refuse, never an error.
std::string ReadStoredPassword(std::string_view value, const UnprotectBytes& unprotect,
                               std::uint16_t scramblerKey);

// The older stored form, for writing test files and for tools.
std::string StoreScrambledPassword(std::string_view password, std::uint16_t scramblerKey);

} // namespace pictoraft::ftp
