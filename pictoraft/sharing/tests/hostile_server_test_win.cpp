// The FTP client over real sockets against a hostile server on loopback: a server that
// never stops talking, on the control connection or a data connection (the client must
// stop at its limits, fail the command with a message and close the connection, which
// the server sees as its sends failing); one whose PASV reply points elsewhere; one the
// system's TLS cannot talk to.
#include "pictoraft/sharing/ftp_client.h"
#include "pictoraft/sharing/ftp_error.h"
#include "pictoraft/sharing/preview_download.h"
#include "pictoraft/sharing/schannel_tls_win.h"
#include "pictoraft/sharing/socket_handle_win.h"
#include "pictoraft/sharing/winsock_network_win.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace pictoraft::ftp {
namespace {

using ::testing::HasSubstr;

// What a server that never stops sends at most: far past every limit of the client.
constexpr std::size_t kEndless = 256 * 1024 * 1024;

// The server's side of a connection: whole sends and command lines.
class Socket : public SocketHandle {
public:
    using SocketHandle::SocketHandle;

    bool SendAll(std::string_view bytes) {
        while (!bytes.empty()) {
            const int sent = ::send(get(), bytes.data(), static_cast<int>(bytes.size()), 0);
            if (sent <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    // The next command line without CR LF; empty once the peer has gone.
    std::string ReadLine() {
        std::string line;
        char c = 0;
        while (::recv(get(), &c, 1, 0) == 1) {
            if (c == '\n') break;
            if (c != '\r') line += c;
        }
        return line;
    }
};

// Sends `line` again and again until the peer stops taking it or kEndless is reached;
// returns how many bytes went out.
std::size_t SendEndlessly(Socket& socket, const std::string& line) {
    std::string block;
    while (block.size() < 64 * 1024)
        block += line;
    std::size_t sent = 0;
    while (sent < kEndless && socket.SendAll(block))
        sent += block.size();
    return sent;
}

// One control connection on 127.0.0.1, served on a thread by `script`.
class LoopbackServer {
public:
    explicit LoopbackServer(std::function<void(Socket&)> script) {
        WSADATA data{};
        ::WSAStartup(MAKEWORD(2, 2), &data);
        listener_ = std::make_unique<Socket>(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_->get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_->get(), 1);
        int length = sizeof address;
        ::getsockname(listener_->get(), reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this, script = std::move(script)] {
            Socket control(::accept(listener_->get(), nullptr, nullptr));
            script(control);
        });
    }
    ~LoopbackServer() {
        if (thread_.joinable()) thread_.join();
        listener_.reset();
        ::WSACleanup();
    }
    int port() const { return port_; }
    void Join() { thread_.join(); }

private:
    std::unique_ptr<Socket> listener_;
    std::thread thread_;
    int port_ = 0;
};

// A listening socket on a loopback address; `port` 0 takes any free one.
std::unique_ptr<Socket> ListenOn(const char* address, u_short port) {
    auto socket = std::make_unique<Socket>(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = ::inet_addr(address);
    where.sin_port = htons(port);
    if (::bind(socket->get(), reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 ||
        ::listen(socket->get(), 1) != 0)
        return nullptr;
    return socket;
}

u_short PortOf(const Socket& socket) {
    sockaddr_in address{};
    int length = sizeof address;
    ::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// Logs anyone on, then makes the data connection and hands it, with the command that
// asked for data, to `data`. Passive requests get PASV only (EPSV is "unknown"), whose
// reply names 127.0.0.2: a trap listening there on the same port records in `trapped`
// whether the client followed the reply's address instead of its own peer's.
void ServeUntilData(Socket& control, const std::function<void(Socket&, Socket&)>& data,
                    std::atomic<bool>* trapped = nullptr) {
    control.SendAll("220 Ready.\r\n");
    sockaddr_in target{};
    std::unique_ptr<Socket> passive;
    std::unique_ptr<Socket> trap;
    for (std::string line; !(line = control.ReadLine()).empty();) {
        const std::string verb = line.substr(0, 4);
        if (verb == "USER") {
            control.SendAll("230 Welcome.\r\n");
        } else if (verb == "EPSV") {
            control.SendAll("500 Unknown command.\r\n");
        } else if (verb == "PASV") {
            passive = ListenOn("127.0.0.1", 0);
            const u_short port = PortOf(*passive);
            trap = ListenOn("127.0.0.2", port);
            control.SendAll("227 Entering Passive Mode (127,0,0,2," + std::to_string(port >> 8) +
                            "," + std::to_string(port & 0xFF) + ").\r\n");
        } else if (verb == "PORT") {
            unsigned a, b, c, d, high, low;
            std::sscanf(line.c_str() + 5, "%u,%u,%u,%u,%u,%u", &a, &b, &c, &d, &high, &low);
            target.sin_family = AF_INET;
            target.sin_addr.s_addr = htonl(a << 24 | b << 16 | c << 8 | d);
            target.sin_port = htons(static_cast<u_short>(high << 8 | low));
            control.SendAll("200 OK.\r\n");
        } else if (verb == "NLST" || verb == "RETR") {
            control.SendAll("150 Here it comes.\r\n");
            if (passive) {
                // Whichever the client reached; a connection to the trap fails the test.
                fd_set ready;
                FD_ZERO(&ready);
                FD_SET(passive->get(), &ready);
                if (trap) FD_SET(trap->get(), &ready);
                timeval wait{10, 0};
                if (::select(0, &ready, nullptr, nullptr, &wait) <= 0) return;
                if (trap && FD_ISSET(trap->get(), &ready)) {
                    if (trapped) *trapped = true;
                    return;
                }
                Socket socket(::accept(passive->get(), nullptr, nullptr));
                passive.reset();
                trap.reset();
                data(control, socket);
                continue;
            }
            Socket socket(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
            if (::connect(socket.get(), reinterpret_cast<sockaddr*>(&target), sizeof target) != 0)
                return;
            data(control, socket);
        } else {
            control.SendAll("200 OK.\r\n");
        }
    }
}

struct Client {
    WinsockNetwork network{[] { return true; }};
    FtpClient client{network};
};

// A server that agrees to TLS and then refuses every offer of the client (a fatal
// handshake_failure alert, as a server wanting a protocol or cipher the system lacks
// sends): the message says the system's TLS cannot talk to it, and no log-on follows.
TEST(HostileServer, AServerTheSystemsTlsCannotTalkToIsNamedAndGetsNoLogOn) {
    std::string received;
    LoopbackServer server([&](Socket& control) {
        control.SendAll("220 Ready.\r\n");
        received = control.ReadLine();
        control.SendAll("234 Go ahead.\r\n");
        char hello[512];
        ::recv(control.get(), hello, sizeof hello, 0); // the client's hello
        using namespace std::string_literals;
        control.SendAll("\x15\x03\x03\x00\x02\x02\x28"s);
        ::shutdown(control.get(), SD_SEND);
        for (std::string line; !(line = control.ReadLine()).empty();)
            received += "|" + line;
    });
    WinsockNetwork network([] { return true; });
    SchannelTls tls;
    FtpClient client(network, {}, &tls);
    ConnectionOptions options;
    options.tls = true;
    try {
        client.Connect("127.0.0.1", server.port(), "anna", "secret", options);
        FAIL() << "a server without TLS was taken for one";
    } catch (const FtpError& error) {
        EXPECT_THAT(error.what(), HasSubstr("This system's TLS cannot talk to 127.0.0.1"));
    }
    EXPECT_FALSE(client.Connected());
    server.Join();
    EXPECT_EQ(received, "AUTH TLS");
}

// The data connection goes to the control connection's peer, never to the address a
// PASV reply names; active mode still connects where PORT says.
TEST(HostileServer, APassiveReplyNamingAnotherAddressIsNotFollowed) {
    for (const bool active : {false, true}) {
        std::atomic<bool> trapped{false};
        LoopbackServer server([&](Socket& control) {
            ServeUntilData(
                control,
                [](Socket& control, Socket& data) {
                    data.SendAll("a.jpg\r\nb.jpg\r\n");
                    ::closesocket(data.release());
                    control.SendAll("226 Done.\r\n");
                },
                &trapped);
        });
        Client ftp;
        ConnectionOptions options;
        options.activeMode = active;
        ftp.client.Connect("127.0.0.1", server.port(), "anna", "pw", options);
        EXPECT_EQ(ftp.client.NameList(), (std::vector<std::string>{"a.jpg", "b.jpg"})) << active;
        ftp.client.Quit(false);
        server.Join();
        EXPECT_FALSE(trapped) << "the data connection went where the PASV reply said";
    }
}

TEST(HostileServer, AnEndlessGreetingEndsAtTheReplyLimit) {
    std::atomic<std::size_t> sent{0};
    LoopbackServer server([&](Socket& control) {
        control.SendAll("220-Welcome\r\n");
        sent = SendEndlessly(control, "220-" + std::string(70, 'x') + "\r\n");
    });
    Client ftp;
    try {
        ftp.client.Connect("127.0.0.1", server.port(), "anna", "pw");
        FAIL() << "an endless greeting was taken";
    } catch (const FtpLimitError& error) {
        EXPECT_THAT(error.what(), HasSubstr("1 MB"));
    }
    EXPECT_FALSE(ftp.client.Connected());
    server.Join(); // ends because the client has closed the connection
    EXPECT_LT(sent, 32u * 1024 * 1024);
}

TEST(HostileServer, AnEndlessListingEndsAtTheListingLimit) {
    std::atomic<std::size_t> sent{0};
    LoopbackServer server([&](Socket& control) {
        ServeUntilData(control, [&](Socket&, Socket& data) {
            sent = SendEndlessly(data, std::string(60, 'n') + ".jpg\r\n");
        });
    });
    Client ftp;
    ftp.client.Connect("127.0.0.1", server.port(), "anna", "pw");
    try {
        ftp.client.NameList();
        FAIL() << "an endless listing was taken";
    } catch (const FtpLimitError& error) {
        EXPECT_THAT(error.what(), HasSubstr("listing"));
    }
    EXPECT_FALSE(ftp.client.Connected());
    server.Join();
    EXPECT_LT(sent, 64u * 1024 * 1024);
}

TEST(HostileServer, AnEndlessPreviewEndsAtItsFrameHeader) {
    std::atomic<std::size_t> sent{0};
    LoopbackServer server([&](Socket& control) {
        ServeUntilData(control, [&](Socket&, Socket& data) {
            using namespace std::string_literals;
            data.SendAll("\xFF\xD8\xFF\xC0\x00\x11\x08\xFF\xDC\xFF\xDC\x03"s);
            sent = SendEndlessly(data, std::string(1024, '\0'));
        });
    });
    Client ftp;
    ftp.client.Connect("127.0.0.1", server.port(), "anna", "pw");
    try {
        DownloadPreview(ftp.client, "huge.jpg");
        FAIL() << "an endless picture was taken";
    } catch (const FtpLimitError& error) {
        EXPECT_THAT(error.what(), HasSubstr("65500 x 65500"));
    }
    EXPECT_FALSE(ftp.client.Connected());
    server.Join();
    EXPECT_LT(sent, 32u * 1024 * 1024);
}

} // namespace
} // namespace pictoraft::ftp
