// What the FTP client needs from the network: a byte stream to a peer, a listener for
// active data connections, and the way to make both. The Winsock layer implements it
// for the program; tests implement it with a scripted server.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace pictoraft::ftp {

class Stream {
public:
    virtual ~Stream() = default;
    // Sends every byte or throws FtpError.
    virtual void Send(std::string_view bytes) = 0;
    // Some bytes (at most `limit`), or an empty string once the peer has closed its side.
    // Throws FtpError when the connection breaks.
    virtual std::string Receive(std::size_t limit) = 0;
};

// An IPv4 address and port as the PORT command announces them.
struct Endpoint {
    std::uint8_t address[4] = {};
    std::uint16_t port = 0;
};

class DataListener {
public:
    virtual ~DataListener() = default;
    virtual Endpoint endpoint() const = 0;
    // Waits for the server's data connection.
    virtual std::unique_ptr<Stream> Accept() = 0;
};

class Network {
public:
    virtual ~Network() = default;
    virtual std::unique_ptr<Stream> Connect(const std::string& host, int port) = 0;
    // Listens on the address the control connection `control` uses on this side.
    virtual std::unique_ptr<DataListener> Listen(Stream& control) = 0;
};

} // namespace pictoraft::ftp
