// The platform's per-user data protection: bytes that only the same user account can
// read back. crypt32 is loaded from the system folder when first needed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pictoraft::ftp {

// Throws std::runtime_error when the system cannot protect the bytes.
std::string ProtectForUser(std::string_view plain);
// Empty when the bytes cannot be unprotected (damaged, another user's).
std::optional<std::string> UnprotectForUser(std::string_view protectedBytes);

} // namespace pictoraft::ftp
