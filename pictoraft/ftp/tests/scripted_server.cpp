#include "pictoraft/ftp/tests/scripted_server.h"

#include "pictoraft/ftp/ftp_error.h"

#include <algorithm>

namespace pictoraft::ftp::test {

namespace {

class ControlStream : public Stream {
public:
    explicit ControlStream(ScriptedServer& server) : server_(server), pending_(server.greeting) {}

    void Send(std::string_view bytes) override {
        line_.append(bytes);
        for (std::size_t end; (end = line_.find("\r\n")) != std::string::npos;) {
            const std::string command = line_.substr(0, end);
            line_.erase(0, end + 2);
            server_.commands.push_back(command);
            pending_ += server_.answer(command);
        }
    }

    std::string Receive(std::size_t limit) override {
        const std::size_t count = std::min({limit, server_.chunk, pending_.size()});
        std::string bytes = pending_.substr(0, count);
        pending_.erase(0, count);
        return bytes; // empty: the server has nothing more to say and closes
    }

private:
    ScriptedServer& server_;
    std::string pending_;
    std::string line_;
};

class DataStream : public Stream {
public:
    explicit DataStream(ScriptedServer& server) : server_(server), pending_(server.download) {
        server_.uploaded.clear();
    }

    void Send(std::string_view bytes) override {
        if (server_.breakData) throw FtpError("Socket Error # 10054\r\nConnection reset by peer.");
        server_.uploaded.append(bytes);
    }

    std::string Receive(std::size_t limit) override {
        if (server_.breakData && delivered_ > 0)
            throw FtpError("Socket Error # 10054\r\nConnection reset by peer.");
        const std::size_t count = std::min({limit, server_.chunk, pending_.size()});
        std::string bytes = pending_.substr(0, count);
        pending_.erase(0, count);
        delivered_ += count;
        return bytes;
    }

private:
    ScriptedServer& server_;
    std::string pending_;
    std::size_t delivered_ = 0;
};

class Listener : public DataListener {
public:
    explicit Listener(ScriptedServer& server) : server_(server) {}
    Endpoint endpoint() const override { return Endpoint{{127, 0, 0, 1}, 5001}; }
    std::unique_ptr<Stream> Accept() override { return std::make_unique<DataStream>(server_); }

private:
    ScriptedServer& server_;
};

} // namespace

std::unique_ptr<Stream> ScriptedServer::Connect(const std::string&, int) {
    if (refuseConnection) throw FtpError("Socket Error # 10061\r\nConnection refused.");
    ++connections;
    return std::make_unique<ControlStream>(*this);
}

std::unique_ptr<DataListener> ScriptedServer::Listen(Stream&) {
    return std::make_unique<Listener>(*this);
}

} // namespace pictoraft::ftp::test
