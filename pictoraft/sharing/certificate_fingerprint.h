// A certificate's fingerprint as the user is shown it and the profile stores it:
// upper-case hex byte pairs joined by ":".
#pragma once

#include <string>
#include <string_view>

namespace pictoraft::ftp {

std::string CertificateFingerprintText(std::string_view digest);

// True when both name the same digest, whatever their letter case and separators; an
// empty text matches nothing.
bool SameFingerprint(std::string_view a, std::string_view b);

} // namespace pictoraft::ftp
