#include "pictoraft/ftp/ftp_client.h"

#include "pictoraft/ftp/ftp_error.h"

#include <algorithm>
#include <exception>

namespace pictoraft::ftp {

namespace {

constexpr std::size_t kReceiveChunk = 64 * 1024;

bool Accepted(int code, std::initializer_list<int> accepted) {
    return std::find(accepted.begin(), accepted.end(), code) != accepted.end();
}

bool Preliminary(int code) {
    return code >= 100 && code < 200;
}

} // namespace

bool IsCommandSafe(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

Stream& FtpClient::control() {
    if (!control_) throw FtpError("Not connected.");
    return *control_;
}

void FtpClient::SendCommand(const std::string& command) {
    if (!IsCommandSafe(command)) throw FtpError("Invalid character in a name.");
    try {
        control().Send(command + "\r\n");
    } catch (...) {
        Drop();
        throw;
    }
}

Reply FtpClient::ReadReply() {
    Reply reply;
    try {
        while (!reader_.NextReply(reply)) {
            const std::string bytes = control().Receive(kReceiveChunk);
            if (bytes.empty()) throw FtpError("Connection closed gracefully.");
            reader_.Feed(bytes);
        }
    } catch (...) {
        // A broken control connection or a damaged reply leaves no way to tell where the
        // next reply starts: the connection goes.
        Drop();
        throw;
    }
    return reply;
}

Reply FtpClient::Command(const std::string& command, std::initializer_list<int> accepted) {
    SendCommand(command);
    Reply reply = ReadReply();
    if (!Accepted(reply.code, accepted)) throw FtpReplyError(reply.code, reply.Text());
    return reply;
}

void FtpClient::Connect(const std::string& host, int port, const std::string& user,
                        const std::string& password) {
    Drop();
    try {
        control_ = network_.Connect(host, port);
        Reply greeting = ReadReply();
        // 120: ready in a few minutes; the greeting proper follows.
        while (greeting.code == 120)
            greeting = ReadReply();
        if (greeting.code != 220) throw FtpReplyError(greeting.code, greeting.Text());
        Reply reply = Command("USER " + user, {230, 331});
        if (reply.code == 331) Command("PASS " + password, {230, 202});
        Command("TYPE I", {200});
    } catch (...) {
        Drop();
        throw;
    }
}

void FtpClient::ChangeDir(const std::string& folder) {
    Command("CWD " + folder, {200, 250});
}

std::vector<std::string> FtpClient::NameList() {
    std::string data;
    Transfer("NLST", [&](Stream& stream) {
        for (std::string bytes; !(bytes = stream.Receive(kReceiveChunk)).empty();)
            data += bytes;
    });
    return SplitNameListing(data);
}

long long FtpClient::Size(const std::string& name) {
    SendCommand("SIZE " + name);
    const Reply reply = ReadReply();
    if (reply.code != 213 || reply.lines.size() != 1) return -1;
    return ParseSizeReply(reply.lines.front());
}

void FtpClient::Delete(const std::string& name) {
    Command("DELE " + name, {200, 250});
}

void FtpClient::Store(const std::string& name, std::string_view bytes) {
    Transfer("STOR " + name, [&](Stream& stream) { stream.Send(bytes); });
}

void FtpClient::Retrieve(const std::string& name,
                         const std::function<void(std::string_view)>& sink) {
    Transfer("RETR " + name, [&](Stream& stream) {
        for (std::string bytes; !(bytes = stream.Receive(kReceiveChunk)).empty();)
            sink(bytes);
    });
}

std::string FtpClient::Retrieve(const std::string& name) {
    std::string data;
    Retrieve(name, [&](std::string_view bytes) { data.append(bytes); });
    return data;
}

void FtpClient::Transfer(const std::string& command, const std::function<void(Stream&)>& moveData) {
    if (!IsCommandSafe(command)) throw FtpError("Invalid character in a name.");
    std::unique_ptr<DataListener> listener = network_.Listen(control());
    const Endpoint endpoint = listener->endpoint();
    std::string port = "PORT ";
    for (int part : endpoint.address)
        port += std::to_string(part) + ",";
    port += std::to_string(endpoint.port >> 8) + "," + std::to_string(endpoint.port & 0xFF);
    Command(port, {200});

    SendCommand(command);
    const Reply opening = ReadReply();
    if (!Preliminary(opening.code)) throw FtpReplyError(opening.code, opening.Text());
    std::exception_ptr dataError;
    try {
        std::unique_ptr<Stream> data = listener->Accept();
        listener.reset();
        moveData(*data);
        // Leaving the scope closes the data connection: the end of a stored file.
    } catch (const FtpError&) {
        dataError = std::current_exception();
    }
    // The server answers a broken transfer too; read its reply so that the next command
    // gets its own.
    const Reply done = ReadReply();
    if (dataError) std::rethrow_exception(dataError);
    if (done.code != 226 && done.code != 250) throw FtpReplyError(done.code, done.Text());
}

void FtpClient::Quit(bool awaitReply) {
    if (!control_) return;
    try {
        SendCommand("QUIT");
        if (awaitReply) ReadReply();
    } catch (const FtpError&) {
        // The connection goes either way.
    }
    Drop();
}

void FtpClient::Drop() {
    control_.reset();
    reader_ = ReplyReader();
}

} // namespace pictoraft::ftp
