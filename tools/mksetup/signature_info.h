// What mksetup inspect tells about an installer's Authenticode signature: whether
// there is one, whose it is (the signing certificate's subject) and whether it
// covers the whole archive.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mksetup {

// The subject of the certificate that signed a PKCS #7 signed-data block (the
// certificate table's content after its 8-byte header), as "CN=..., O=..., C=...";
// nullopt when the block cannot be read or does not carry that certificate.
std::optional<std::string> SignerSubject(std::string_view signedData);

// One line about the file's signature: "none", or who signed it and whether the
// signature covers the whole archive (nothing follows the certificate table).
std::string SignatureLine(const std::string& path);

} // namespace mksetup
