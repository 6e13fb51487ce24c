#include "pictoraft/sharing/winsock_network_win.h"

#include "pictoraft/sharing/ftp_error.h"
#include "pictoraft/sharing/socket_handle_win.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstring>

namespace pictoraft::ftp {

namespace {

constexpr DWORD kCheckEveryMs = 100;

std::string SocketErrorText(int code) {
    const char* text = nullptr;
    switch (code) {
    case WSAECONNREFUSED:
        text = "Connection refused.";
        break;
    case WSAECONNRESET:
        text = "Connection reset by peer.";
        break;
    case WSAECONNABORTED:
        text = "Software caused connection abort.";
        break;
    case WSAETIMEDOUT:
        text = "Connection timed out.";
        break;
    case WSAEHOSTUNREACH:
        text = "No route to host.";
        break;
    case WSAENETUNREACH:
        text = "Network is unreachable.";
        break;
    case WSAHOST_NOT_FOUND:
        text = "Host not found.";
        break;
    case WSANO_DATA:
        text = "No data record of requested type.";
        break;
    case WSAEADDRNOTAVAIL:
        text = "Cannot assign requested address.";
        break;
    default:
        text = "Socket error.";
        break;
    }
    return "Socket Error # " + std::to_string(code) + "\r\n" + text;
}

[[noreturn]] void ThrowSocketError(int code) {
    throw FtpError(SocketErrorText(code));
}

// A failed connection names the server and port it was for and says what happened in
// words, ahead of the system's numbered text.
[[noreturn]] void ThrowConnectError(const std::string& host, int port, int code) {
    const char* words = "the connection could not be made";
    switch (code) {
    case WSAECONNREFUSED:
        words = "no FTP server answers there (the connection was refused)";
        break;
    case WSAETIMEDOUT:
        words = "the server did not answer in time";
        break;
    case WSAEHOSTUNREACH:
    case WSAENETUNREACH:
        words = "the network cannot reach that server";
        break;
    case WSAHOST_NOT_FOUND:
    case WSANO_DATA:
        words = "no server of that name was found";
        break;
    }
    throw FtpError("Cannot connect to " + host + ", port " + std::to_string(port) + ": " + words +
                   ".\r\n" + SocketErrorText(code));
}

// A connection that breaks once made (in the middle of a transfer, say) names the server
// and says what happened in words, ahead of the system's numbered text.
[[noreturn]] void ThrowBrokenConnection(const std::string& peer, int code) {
    const char* words = "the network failed";
    switch (code) {
    case WSAECONNRESET:
        words = "the server reset the connection";
        break;
    case WSAECONNABORTED:
        words = "this computer's network ended the connection";
        break;
    case WSAETIMEDOUT:
        words = "the server stopped answering";
        break;
    case WSAEHOSTUNREACH:
    case WSAENETUNREACH:
    case WSAENETDOWN:
    case WSAENETRESET:
        words = "the network can no longer reach the server";
        break;
    }
    throw FtpError("The connection to " + peer + " broke off: " + words + ".\r\n" +
                   SocketErrorText(code));
}

void MakeNonBlocking(SOCKET socket) {
    u_long on = 1;
    if (::ioctlsocket(socket, FIONBIO, &on) != 0) ThrowSocketError(::WSAGetLastError());
}

class SocketStream : public Stream {
public:
    SocketStream(WinsockNetwork& network, SOCKET socket, std::string peer)
        : network_(network), socket_(socket), peer_(std::move(peer)) {}

    void Send(std::string_view bytes) override {
        while (!bytes.empty()) {
            const int chunk = static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 16));
            const int sent = ::send(socket_.get(), bytes.data(), chunk, 0);
            if (sent == SOCKET_ERROR) {
                const int error = ::WSAGetLastError();
                if (error != WSAEWOULDBLOCK) ThrowBrokenConnection(peer_, error);
                network_.Wait(socket_.get(), true);
                continue;
            }
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
    }

    std::string Receive(std::size_t limit) override {
        std::string bytes(std::min<std::size_t>(limit, 1 << 16), '\0');
        for (;;) {
            network_.Wait(socket_.get(), false);
            const int received =
                ::recv(socket_.get(), bytes.data(), static_cast<int>(bytes.size()), 0);
            if (received == SOCKET_ERROR) {
                const int error = ::WSAGetLastError();
                if (error == WSAEWOULDBLOCK) continue;
                ThrowBrokenConnection(peer_, error);
            }
            bytes.resize(static_cast<std::size_t>(received));
            return bytes;
        }
    }

    SOCKET socket() const { return socket_.get(); }
    const std::string& peer() const { return peer_; }

private:
    WinsockNetwork& network_;
    SocketHandle socket_;
    std::string peer_; // the server's name as the user gave it
};

class SocketListener : public DataListener {
public:
    SocketListener(WinsockNetwork& network, SOCKET socket, const sockaddr_in& address,
                   std::string peer)
        : network_(network), socket_(socket), address_(address), peer_(std::move(peer)) {}

    Endpoint endpoint() const override {
        Endpoint endpoint;
        std::memcpy(endpoint.address, &address_.sin_addr, 4);
        endpoint.port = ntohs(address_.sin_port);
        return endpoint;
    }

    std::unique_ptr<Stream> Accept() override {
        for (;;) {
            network_.Wait(socket_.get(), false);
            const SOCKET accepted = ::accept(socket_.get(), nullptr, nullptr);
            if (accepted == INVALID_SOCKET) {
                const int error = ::WSAGetLastError();
                if (error == WSAEWOULDBLOCK) continue;
                ThrowSocketError(error);
            }
            auto stream = std::make_unique<SocketStream>(network_, accepted, peer_);
            MakeNonBlocking(accepted);
            return stream;
        }
    }

private:
    WinsockNetwork& network_;
    SocketHandle socket_;
    sockaddr_in address_;
    std::string peer_;
};

} // namespace

WinsockNetwork::WinsockNetwork(std::function<bool()> keepGoing) : keepGoing_(std::move(keepGoing)) {
    WSADATA data{};
    started_ = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

WinsockNetwork::~WinsockNetwork() {
    if (started_) ::WSACleanup();
}

void WinsockNetwork::Wait(unsigned long long socket, bool write) {
    for (;;) {
        const DWORD now = ::GetTickCount();
        if (now - lastCheck_ >= kCheckEveryMs) {
            lastCheck_ = now;
            if (keepGoing_ && !keepGoing_()) aborted_ = true;
        }
        if (aborted_) throw FtpError("Disconnected.");
        fd_set ready;
        fd_set failed;
        FD_ZERO(&ready);
        FD_ZERO(&failed);
        FD_SET(static_cast<SOCKET>(socket), &ready);
        FD_SET(static_cast<SOCKET>(socket), &failed);
        timeval wait{0, static_cast<long>(kCheckEveryMs * 1000)};
        const int count =
            ::select(0, write ? nullptr : &ready, write ? &ready : nullptr, &failed, &wait);
        if (count == SOCKET_ERROR) ThrowSocketError(::WSAGetLastError());
        if (count > 0) return;
    }
}

std::unique_ptr<Stream> WinsockNetwork::Connect(const std::string& host, int port, bool ipv4Only) {
    if (!started_) throw FtpError("Windows Sockets could not be started.");
    addrinfo hints{};
    hints.ai_family = ipv4Only ? AF_INET : AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found)
        ThrowConnectError(host, port, WSAHOST_NOT_FOUND);
    struct Free {
        addrinfo* list;
        ~Free() { ::freeaddrinfo(list); }
    } freeLater{found};

    int lastError = WSAECONNREFUSED;
    for (addrinfo* address = found; address; address = address->ai_next) {
        const SOCKET raw = ::socket(address->ai_family, address->ai_socktype, address->ai_protocol);
        if (raw == INVALID_SOCKET) {
            lastError = ::WSAGetLastError();
            continue;
        }
        auto stream = std::make_unique<SocketStream>(*this, raw, host);
        MakeNonBlocking(raw);
        if (::connect(raw, address->ai_addr, static_cast<int>(address->ai_addrlen)) == 0)
            return stream;
        lastError = ::WSAGetLastError();
        if (lastError != WSAEWOULDBLOCK) continue;
        Wait(raw, true);
        int error = 0;
        int length = sizeof error;
        ::getsockopt(raw, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length);
        if (error == 0) return stream;
        lastError = error;
    }
    ThrowConnectError(host, port, lastError);
}

std::unique_ptr<DataListener> WinsockNetwork::Listen(Stream& control) {
    auto* stream = dynamic_cast<SocketStream*>(&control.Connection());
    if (!stream) throw FtpError("Not connected.");
    // The data connection comes to the address the server already reaches us on.
    sockaddr_storage local{};
    int length = sizeof local;
    if (::getsockname(stream->socket(), reinterpret_cast<sockaddr*>(&local), &length) != 0)
        ThrowSocketError(::WSAGetLastError());
    if (local.ss_family != AF_INET)
        throw FtpError("Active mode needs an IPv4 connection: clear \"Active mode\" to reach " +
                       stream->peer() + ".");
    sockaddr_in address{};
    std::memcpy(&address, &local, sizeof address);
    address.sin_port = 0;
    const SOCKET raw = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (raw == INVALID_SOCKET) ThrowSocketError(::WSAGetLastError());
    SocketHandle owner(raw);
    if (::bind(raw, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(raw, 1) != 0)
        ThrowSocketError(::WSAGetLastError());
    length = sizeof address;
    if (::getsockname(raw, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        ThrowSocketError(::WSAGetLastError());
    MakeNonBlocking(raw);
    return std::make_unique<SocketListener>(*this, owner.release(), address, stream->peer());
}

std::string WinsockNetwork::PeerAddress(Stream& control) {
    auto* stream = dynamic_cast<SocketStream*>(&control.Connection());
    if (!stream) throw FtpError("Not connected.");
    sockaddr_storage peer{};
    int length = sizeof peer;
    if (::getpeername(stream->socket(), reinterpret_cast<sockaddr*>(&peer), &length) != 0)
        ThrowSocketError(::WSAGetLastError());
    char text[NI_MAXHOST] = {};
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&peer), length, text, sizeof text, nullptr,
                      0, NI_NUMERICHOST) != 0)
        ThrowSocketError(::WSAGetLastError());
    return text;
}

} // namespace pictoraft::ftp
