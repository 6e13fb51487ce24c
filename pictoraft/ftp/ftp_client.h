// An FTP client with the operations the program's server group uses: log on, change
// folder, name listing, size, delete, store from memory, retrieve, quit. Data
// connections are active: the client listens and announces its port (PORT). Every
// failure raises FtpError; a negative reply raises FtpReplyError with the reply's text.
#pragma once

#include "pictoraft/ftp/ftp_reply.h"
#include "pictoraft/ftp/ftp_transport.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pictoraft::ftp {

class FtpClient {
public:
    explicit FtpClient(Network& network) : network_(network) {}

    bool Connected() const { return control_ != nullptr; }

    // Connects and logs on (USER, PASS when asked for, TYPE I). On failure the
    // connection is closed again.
    void Connect(const std::string& host, int port, const std::string& user,
                 const std::string& password);
    // CWD; 200 and 250 are accepted.
    void ChangeDir(const std::string& folder);
    std::vector<std::string> NameList();
    // The size the server reports, or -1 for any reply other than 213 with a number.
    long long Size(const std::string& name);
    void Delete(const std::string& name);
    void Store(const std::string& name, std::string_view bytes);
    // Hands the file's bytes to `sink` as they arrive.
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
    // PORT, the transfer command, the data connection, the final reply.
    void Transfer(const std::string& command, const std::function<void(Stream&)>& moveData);
    Stream& control();

    Network& network_;
    std::unique_ptr<Stream> control_;
    ReplyReader reader_;
};

// A name from a listing or the user that may go into a command: no line break or NUL
// that would end the command early and smuggle in another.
bool IsCommandSafe(std::string_view text);

} // namespace pictoraft::ftp
