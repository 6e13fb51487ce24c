// What the FTP client needs from the network: a byte stream to a peer, a listener for
// active data connections, the way to make both, and a TLS layer that turns a stream
// into an encrypted one. The Winsock and system TLS layers implement them for the
// program; tests implement them with a scripted server.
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
    // The connection itself under any layer (TLS) this stream adds to it.
    virtual Stream& Connection() { return *this; }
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
    // `ipv4Only` for a control connection whose data connections are announced by PORT,
    // which names IPv4 addresses only.
    virtual std::unique_ptr<Stream> Connect(const std::string& host, int port,
                                            bool ipv4Only = false) = 0;
    // Listens on the address the control connection `control` uses on this side.
    virtual std::unique_ptr<DataListener> Listen(Stream& control) = 0;
    // The numeric address of the peer of `control`: where passive data connections go.
    virtual std::string PeerAddress(Stream& control) = 0;
};

class TlsLayer {
public:
    virtual ~TlsLayer() = default;
    // Runs the TLS handshake over `plain` as the client of `host` and returns the
    // encrypted stream. The server's certificate must be trusted by the system for that
    // host name, or have the SHA-256 fingerprint `trustedFingerprint` (the form
    // CertificateFingerprintText gives); otherwise FtpCertificateError. Any other failure
    // throws FtpError.
    virtual std::unique_ptr<Stream> Secure(std::unique_ptr<Stream> plain, const std::string& host,
                                           const std::string& trustedFingerprint) = 0;
};

} // namespace pictoraft::ftp
