// The server box's text: "host", "host:port", "[v6address]" or "[v6address]:port". An
// IPv6 address without brackets is taken whole as the host (its colons are no port).
#pragma once

#include <string>
#include <string_view>

namespace pictoraft::ftp {

inline constexpr int kDefaultControlPort = 21;

struct ServerAddress {
    std::string host;
    int port = kDefaultControlPort;
};

// Throws FtpError naming the fault for an empty host or a port that is not a number
// from 1 to 65535.
ServerAddress ParseServerAddress(std::string_view text);

} // namespace pictoraft::ftp
