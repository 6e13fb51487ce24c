// The Password value of a profile file as the program reads it: the protected form
// (through a stand-in for the platform's protection) or the older scrambled form.
// Reading never fails, and whatever is stored reads back as written.
#include "fuzz/fuzz_support.h"
#include "pictoraft/sharing/stored_password.h"
#include "pictoraft/sharing/stream_scrambler.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

std::string Protect(std::string_view plain) {
    std::string bytes = "PB";
    for (char c : plain)
        bytes += static_cast<char>(c ^ 0x6C);
    return bytes;
}

std::optional<std::string> Unprotect(std::string_view bytes) {
    if (bytes.substr(0, 2) != "PB") return std::nullopt;
    std::string plain;
    for (char c : bytes.substr(2))
        plain += static_cast<char>(c ^ 0x6C);
    return plain;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pictoraft::ftp;
    if (size < 2) return 0;
    const std::uint16_t key = static_cast<std::uint16_t>(data[0] | data[1] << 8);
    const std::string value = fuzz::AsText(data + 2, size - 2);

    (void)ReadStoredPassword(value, Unprotect, key);
    if (ReadStoredPassword(StorePassword(value, Protect), Unprotect, key) != value) std::abort();
    if (ReadStoredPassword(StoreScrambledPassword(value, key), Unprotect, key) != value)
        std::abort();
    if (BytesFromHex(HexFromBytes(value)) != value) std::abort();
    return 0;
}
