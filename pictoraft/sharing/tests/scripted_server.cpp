#include "pictoraft/sharing/tests/scripted_server.h"

#include "pictoraft/sharing/ftp_error.h"

#include <algorithm>

namespace pictoraft::ftp::test {

namespace {

// Marks a stream as encrypted: what passes is what passed before.
class SecureMark {
public:
    virtual ~SecureMark() = default;
    virtual void MarkSecure() = 0;
};

class ControlStream : public Stream, public SecureMark {
public:
    void MarkSecure() override { secure_ = true; }

    explicit ControlStream(ScriptedServer& server) : server_(server), pending_(server.greeting) {}

    void Send(std::string_view bytes) override {
        line_.append(bytes);
        for (std::size_t end; (end = line_.find("\r\n")) != std::string::npos;) {
            const std::string command = line_.substr(0, end);
            line_.erase(0, end + 2);
            server_.commands.push_back(command);
            if (!secure_) server_.clearCommands.push_back(command);
            pending_ += server_.answer(command);
        }
    }

    std::string Receive(std::size_t limit) override {
        const std::size_t count = std::min({limit, server_.chunk, pending_.size()});
        std::string bytes = pending_.substr(0, count);
        pending_.erase(0, count);
        server_.controlDelivered += count;
        return bytes; // empty: the server has nothing more to say and closes
    }

private:
    ScriptedServer& server_;
    std::string pending_;
    std::string line_;
    bool secure_ = false;
};

class DataStream : public Stream, public SecureMark {
public:
    // A passive connection is made before the command that says what it carries: the
    // download is taken at the first read.
    explicit DataStream(ScriptedServer& server) : server_(server) {
        server_.uploaded.clear();
        server_.dataSecured = false;
    }
    void MarkSecure() override { server_.dataSecured = true; }

    void Send(std::string_view bytes) override {
        if (server_.breakData) throw FtpError("Socket Error # 10054\r\nConnection reset by peer.");
        server_.uploaded.append(bytes);
    }

    std::string Receive(std::size_t limit) override {
        if (server_.breakData && delivered_ > 0)
            throw FtpError("Socket Error # 10054\r\nConnection reset by peer.");
        if (!started_) pending_ = server_.download;
        started_ = true;
        const std::size_t count = std::min({limit, server_.chunk, pending_.size() - delivered_});
        std::string bytes = pending_.substr(delivered_, count);
        delivered_ += count;
        server_.dataDelivered += count;
        return bytes;
    }

private:
    ScriptedServer& server_;
    std::string pending_;
    bool started_ = false;
    std::size_t delivered_ = 0;
};

// What the TLS layer hands back: a stream of its own over the connection, as a real
// layer's would be.
class SecuredStream : public Stream {
public:
    explicit SecuredStream(std::unique_ptr<Stream> plain) : plain_(std::move(plain)) {}
    void Send(std::string_view bytes) override { plain_->Send(bytes); }
    std::string Receive(std::size_t limit) override { return plain_->Receive(limit); }
    Stream& Connection() override { return plain_->Connection(); }

private:
    std::unique_ptr<Stream> plain_;
};

void RequireControl(Stream& control) {
    if (!dynamic_cast<ControlStream*>(&control.Connection()))
        throw FtpError("Not a control connection.");
}

class Listener : public DataListener {
public:
    explicit Listener(ScriptedServer& server) : server_(server) {}
    Endpoint endpoint() const override { return Endpoint{{127, 0, 0, 1}, 5001}; }
    std::unique_ptr<Stream> Accept() override { return std::make_unique<DataStream>(server_); }

private:
    ScriptedServer& server_;
};

} // namespace

std::unique_ptr<Stream> ScriptedServer::Connect(const std::string& host, int port, bool) {
    if (refuseConnection) throw FtpError("Socket Error # 10061\r\nConnection refused.");
    if (port == passivePort) {
        dataHosts.push_back(host);
        return std::make_unique<DataStream>(*this);
    }
    ++connections;
    return std::make_unique<ControlStream>(*this);
}

std::unique_ptr<DataListener> ScriptedServer::Listen(Stream& control) {
    RequireControl(control);
    return std::make_unique<Listener>(*this);
}

std::string ScriptedServer::PeerAddress(Stream& control) {
    RequireControl(control);
    return peerAddress;
}

std::unique_ptr<Stream> ScriptedTls::Secure(std::unique_ptr<Stream> plain, const std::string& host,
                                            const std::string& trustedFingerprint) {
    if (check) check(host, trustedFingerprint);
    dynamic_cast<SecureMark&>(*plain).MarkSecure();
    ++secured;
    return std::make_unique<SecuredStream>(std::move(plain));
}

} // namespace pictoraft::ftp::test
