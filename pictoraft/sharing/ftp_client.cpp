#include "pictoraft/sharing/ftp_client.h"

#include "pictoraft/sharing/ftp_error.h"

#include <algorithm>
#include <exception>

namespace pictoraft::ftp {

namespace {

constexpr std::size_t kReceiveChunk = 64 * 1024;
// The longest name the name system allows; anything longer is no server's name.
constexpr std::size_t kMaxHostLength = 253;
// How much of an over-long name a message repeats.
constexpr std::size_t kShownNameLength = 60;

// The start of `text`, cut at a character boundary, with "..." when cut.
std::string Shortened(const std::string& text, std::size_t length) {
    if (text.size() <= length) return text;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return text.substr(0, length) + "...";
}

bool Accepted(int code, std::initializer_list<int> accepted) {
    return std::find(accepted.begin(), accepted.end(), code) != accepted.end();
}

bool Preliminary(int code) {
    return code >= 100 && code < 200;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number of at most `digits` digits at `text[at]`, or -1; `at` moves past it.
int ReadNumber(std::string_view text, std::size_t& at, std::size_t digits) {
    const std::size_t start = at;
    int value = 0;
    while (at < text.size() && IsDigit(text[at]) && at - start < digits)
        value = value * 10 + (text[at++] - '0');
    return at == start || (at < text.size() && IsDigit(text[at])) ? -1 : value;
}

} // namespace

bool IsCommandSafe(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

int ParseEpsvPort(std::string_view text) {
    const std::size_t open = text.find('(');
    if (open == std::string_view::npos || open + 4 >= text.size()) return -1;
    const char delimiter = text[open + 1];
    if (text[open + 2] != delimiter || text[open + 3] != delimiter) return -1;
    std::size_t at = open + 4;
    const int port = ReadNumber(text, at, 5);
    if (port < 1 || port > 65535 || at + 1 >= text.size() || text[at] != delimiter ||
        text[at + 1] != ')')
        return -1;
    return port;
}

int ParsePasvPort(std::string_view text) {
    // Servers differ in what surrounds the six numbers: the first run of six is taken.
    for (std::size_t start = 0; start < text.size(); ++start) {
        if (!IsDigit(text[start]) || (start > 0 && IsDigit(text[start - 1]))) continue;
        std::size_t at = start;
        int numbers[6] = {};
        int count = 0;
        for (; count < 6; ++count) {
            if (count > 0) {
                if (at >= text.size() || text[at] != ',') break;
                ++at;
            }
            numbers[count] = ReadNumber(text, at, 3);
            if (numbers[count] < 0 || numbers[count] > 255) break;
        }
        if (count < 6) continue;
        const int port = numbers[4] * 256 + numbers[5];
        return port > 0 ? port : -1;
    }
    return -1;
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
            if (bytes.empty()) throw FtpError(host_ + " closed the connection.");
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
                        const std::string& password, const ConnectionOptions& options) {
    Drop();
    if (host.size() > kMaxHostLength)
        throw FtpError("\"" + Shortened(host, kShownNameLength) + "\" is no server name: it has " +
                       std::to_string(host.size()) + " characters, a name at most " +
                       std::to_string(kMaxHostLength) + ".");
    host_ = host;
    options_ = options;
    epsvRefused_ = false;
    try {
        if (options.tls && !tls_) throw FtpError("This system offers no encryption (TLS).");
        control_ = network_.Connect(host, port, options.activeMode);
        Reply greeting = ReadReply();
        // 120: ready in a few minutes; the greeting proper follows.
        while (greeting.code == 120)
            greeting = ReadReply();
        if (greeting.code != 220) throw FtpReplyError(greeting.code, greeting.Text());
        if (options.tls) {
            SendCommand("AUTH TLS");
            const Reply reply = ReadReply();
            if (reply.code != 234)
                throw FtpReplyError(reply.code, host +
                                                    " offers no encryption (it refused AUTH "
                                                    "TLS):\r\n" +
                                                    reply.Text());
            // Bytes sent in the clear after the reply would be read as if they had come
            // encrypted: a way to slip replies in.
            if (reader_.HasUnread())
                throw FtpError(host + " sent more than its reply to AUTH TLS.");
            control_ = tls_->Secure(std::move(control_), host, options.trustedFingerprint);
            Command("PBSZ 0", {200});
            Command("PROT P", {200});
        }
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
        for (std::string bytes; !(bytes = stream.Receive(kReceiveChunk)).empty();) {
            if (bytes.size() > limits_.listingBytes - data.size())
                throw FtpLimitError("The server's listing is larger than " +
                                    ByteCountText(limits_.listingBytes) + ".");
            data += bytes;
        }
    });
    try {
        return SplitNameListing(data, limits_.listingNames);
    } catch (const FtpLimitError&) {
        Drop();
        throw;
    }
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

int FtpClient::PassivePort() {
    if (!epsvRefused_) {
        SendCommand("EPSV");
        const Reply reply = ReadReply();
        if (reply.code == 229) {
            const int port = ParseEpsvPort(reply.Text());
            if (port < 0) throw FtpError("Invalid EPSV reply from the server: " + reply.Text());
            return port;
        }
        if (reply.code < 500) throw FtpReplyError(reply.code, reply.Text());
        // Not known to this server: PASV from now on.
        epsvRefused_ = true;
    }
    const Reply reply = Command("PASV", {227});
    const int port = ParsePasvPort(reply.Text());
    if (port < 0) throw FtpError("Invalid PASV reply from the server: " + reply.Text());
    return port;
}

void FtpClient::Transfer(const std::string& command, const std::function<void(Stream&)>& moveData) {
    if (!IsCommandSafe(command)) throw FtpError("Invalid character in a name.");
    std::unique_ptr<DataListener> listener;
    std::unique_ptr<Stream> data;
    if (options_.activeMode) {
        listener = network_.Listen(control());
        const Endpoint endpoint = listener->endpoint();
        std::string port = "PORT ";
        for (int part : endpoint.address)
            port += std::to_string(part) + ",";
        port += std::to_string(endpoint.port >> 8) + "," + std::to_string(endpoint.port & 0xFF);
        Command(port, {200});
    } else {
        const int port = PassivePort();
        data = network_.Connect(network_.PeerAddress(control()), port);
    }

    SendCommand(command);
    const Reply opening = ReadReply();
    if (!Preliminary(opening.code)) throw FtpReplyError(opening.code, opening.Text());
    std::exception_ptr dataError;
    try {
        if (listener) {
            data = listener->Accept();
            listener.reset();
        }
        if (options_.tls) data = tls_->Secure(std::move(data), host_, options_.trustedFingerprint);
        moveData(*data);
        // Closing the data connection is the end of a stored file.
        data.reset();
    } catch (const FtpLimitError&) {
        // The server may go on sending: its reply is not waited for.
        Drop();
        throw;
    } catch (...) {
        dataError = std::current_exception();
        // Closed before the reply is awaited: a server waits for the end of a stored file.
        data.reset();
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
    epsvRefused_ = false;
    reader_ = ReplyReader(kMaxLineLength, limits_.replyBytes);
}

} // namespace pictoraft::ftp
