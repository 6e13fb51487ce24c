// An FTP client with the operations the program's server group uses: log on, change
// folder, name listing, size, delete, store from memory, retrieve, quit. Data
// connections are passive (EPSV, or PASV where the server knows no EPSV) unless the
// connection asks for active ones (the client listens and announces its port with
// PORT). With TLS the control connection is encrypted before the log-on and every data
// connection too. Every failure raises FtpError; a negative reply raises FtpReplyError
// with the reply's text.
#pragma once

#include "pictoraft/sharing/ftp_reply.h"
#include "pictoraft/sharing/ftp_transport.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pictoraft::ftp {

// How much the client takes from a server: past a limit the command fails with
// FtpLimitError and the connection is dropped, so a hostile or broken server cannot
// make the program hold its memory.
struct FtpLimits {
    std::size_t replyBytes = kMaxReplyBytes;     // one reply, all its lines
    std::size_t listingBytes = 16 * 1024 * 1024; // one name listing
    std::size_t listingNames = 100'000;          // names in one listing
};

struct ConnectionOptions {
    bool activeMode = false;
    bool tls = false;
    // A certificate fingerprint the user has chosen to trust for this server.
    std::string trustedFingerprint;
};

class FtpClient {
public:
    // `tls` may be null where the system offers no TLS: encrypted connections then fail.
    explicit FtpClient(Network& network, const FtpLimits& limits = {}, TlsLayer* tls = nullptr)
        : network_(network), tls_(tls), limits_(limits),
          reader_(kMaxLineLength, limits.replyBytes) {}

    bool Connected() const { return control_ != nullptr; }

    // Connects, with TLS sends AUTH TLS, secures the connection and sends PBSZ 0 and
    // PROT P, then logs on (USER, PASS when asked for, TYPE I). On failure the connection
    // is closed again.
    void Connect(const std::string& host, int port, const std::string& user,
                 const std::string& password, const ConnectionOptions& options = {});
    // CWD; 200 and 250 are accepted.
    void ChangeDir(const std::string& folder);
    // Within the listing limits.
    std::vector<std::string> NameList();
    // The size the server reports, or -1 for any reply other than 213 with a number.
    long long Size(const std::string& name);
    void Delete(const std::string& name);
    void Store(const std::string& name, std::string_view bytes);
    // Hands the file's bytes to `sink` as they arrive. A sink that throws FtpLimitError
    // ends the transfer and drops the connection; any other error it throws ends the
    // transfer, the server's reply to it is read, and the error goes on.
    void Retrieve(const std::string& name, const std::function<void(std::string_view)>& sink);
    std::string Retrieve(const std::string& name);
    // QUIT, then the connection is dropped whatever the answer. Without awaitReply the
    // connection goes as soon as the command is sent (a closing program does not wait
    // for a server that may never answer).
    void Quit(bool awaitReply = true);
    // Drops the connection without a word to the server.
    void Drop();

private:
    void SendCommand(const std::string& command);
    Reply ReadReply();
    Reply Command(const std::string& command, std::initializer_list<int> accepted);
    // The data connection (passive or active), the transfer command, the final reply.
    void Transfer(const std::string& command, const std::function<void(Stream&)>& moveData);
    // EPSV, or PASV once the server has refused EPSV: the port to connect to.
    int PassivePort();
    Stream& control();

    Network& network_;
    TlsLayer* tls_;
    FtpLimits limits_;
    std::unique_ptr<Stream> control_;
    ReplyReader reader_;
    std::string host_;
    ConnectionOptions options_;
    bool epsvRefused_ = false;
};

// A name from a listing or the user that may go into a command: no line break or NUL
// that would end the command early and smuggle in another.
bool IsCommandSafe(std::string_view text);

// The port of a 229 reply's text ("Entering Extended Passive Mode (|||6446|)"), or -1.
int ParseEpsvPort(std::string_view text);
// The port of a 227 reply's text ("Entering Passive Mode (h1,h2,h3,h4,p1,p2)"), or -1.
// The address it names is not returned: data connections go to the control
// connection's peer, so a server cannot send the client elsewhere.
int ParsePasvPort(std::string_view text);

} // namespace pictoraft::ftp
