// A scripted FTP server behind the client's network interface: every command line the
// client sends is recorded and answered by a function of the test; data connections
// deliver `download` and record what the client stores.
#pragma once

#include "pictoraft/ftp/ftp_transport.h"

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

    std::unique_ptr<Stream> Connect(const std::string& host, int port) override;
    std::unique_ptr<DataListener> Listen(Stream& control) override;
};

} // namespace pictoraft::ftp::test
