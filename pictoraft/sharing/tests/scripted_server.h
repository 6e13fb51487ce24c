// A scripted FTP server behind the client's network interface: every command line the
// client sends is recorded and answered by a function of the test; data connections
// (to the listener of PORT, or to `passivePort` on any host) deliver `download` and
// record what the client stores. Its TLS layer marks the streams it secures, so a test
// sees which commands and data went encrypted.
#pragma once

#include "pictoraft/sharing/ftp_transport.h"

#include <functional>
#include <string>
#include <vector>

namespace pictoraft::ftp::test {

class ScriptedServer : public Network {
public:
    std::string greeting = "220 Ready.\r\n";
    // The reply bytes for one command line (without its CR LF).
    std::function<std::string(const std::string& command)> answer;

    std::vector<std::string> commands; // every command line received, in order
    std::string download;              // what the next data connection delivers
    std::string uploaded;              // what the last data connection received
    bool breakData = false;            // the data connection breaks after a few bytes
    bool refuseConnection = false;
    std::size_t chunk = 7; // bytes per Receive, so replies and data arrive in pieces
    int connections = 0;
    std::size_t controlDelivered = 0; // bytes the client took from the control connection
    std::size_t dataDelivered = 0;    // and from data connections

    std::string peerAddress = "192.0.2.7";  // the control connection's peer
    int passivePort = 5002;                 // the port of data connections the client makes
    std::vector<std::string> dataHosts;     // where the client's data connections went
    std::vector<std::string> clearCommands; // the command lines received unencrypted
    bool dataSecured = false;               // the last data connection was encrypted

    std::unique_ptr<Stream> Connect(const std::string& host, int port, bool ipv4Only) override;
    std::unique_ptr<DataListener> Listen(Stream& control) override;
    std::string PeerAddress(Stream& control) override;
};

// Secures any stream of a ScriptedServer after `check`, which may refuse by throwing.
class ScriptedTls : public TlsLayer {
public:
    explicit ScriptedTls(ScriptedServer& server) : server_(server) {}
    std::unique_ptr<Stream> Secure(std::unique_ptr<Stream> plain, const std::string& host,
                                   const std::string& trustedFingerprint) override;

    std::function<void(const std::string& host, const std::string& trustedFingerprint)> check;
    int secured = 0;

private:
    ScriptedServer& server_;
};

} // namespace pictoraft::ftp::test
