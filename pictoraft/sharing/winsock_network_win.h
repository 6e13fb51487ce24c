// The FTP client's network over Winsock, used on the FTP thread. Every wait is a select
// of at most 100 ms, so that a cancel is seen soon. There are no time-outs: a wait ends
// when the peer answers or when the user asks for the connection to go (RequestAbort,
// or `keepGoing` turning false).
#pragma once

#include "pictoraft/sharing/ftp_transport.h"

#include <functional>

namespace pictoraft::ftp {

class WinsockNetwork : public Network {
public:
    // `keepGoing` is asked between waits; false (a cancel, or the program quitting)
    // aborts the wait like RequestAbort.
    explicit WinsockNetwork(std::function<bool()> keepGoing);
    ~WinsockNetwork() override;
    WinsockNetwork(const WinsockNetwork&) = delete;
    WinsockNetwork& operator=(const WinsockNetwork&) = delete;

    std::unique_ptr<Stream> Connect(const std::string& host, int port, bool ipv4Only) override;
    std::unique_ptr<DataListener> Listen(Stream& control) override;
    std::string PeerAddress(Stream& control) override;

    // The running wait, and every later one until ClearAbort, fails with "Disconnected."
    void RequestAbort() { aborted_ = true; }
    void ClearAbort() { aborted_ = false; }

    // Waits until the socket is readable (or writable); checks for an abort in between. For the
    // streams of this network only.
    void Wait(unsigned long long socket, bool write);

private:
    std::function<bool()> keepGoing_;
    bool aborted_ = false;
    bool started_ = false;
    unsigned long lastCheck_ = 0;
};

} // namespace pictoraft::ftp
