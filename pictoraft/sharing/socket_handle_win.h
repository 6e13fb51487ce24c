// Owns one Windows socket and closes it when it goes.
#pragma once

#include <winsock2.h>

namespace pictoraft::ftp {

class SocketHandle {
public:
    explicit SocketHandle(SOCKET socket = INVALID_SOCKET) : socket_(socket) {}
    ~SocketHandle() {
        if (socket_ != INVALID_SOCKET) ::closesocket(socket_);
    }
    SocketHandle(const SocketHandle&) = delete;
    SocketHandle& operator=(const SocketHandle&) = delete;
    SOCKET get() const { return socket_; }
    SOCKET release() {
        const SOCKET socket = socket_;
        socket_ = INVALID_SOCKET;
        return socket;
    }

private:
    SOCKET socket_;
};

} // namespace pictoraft::ftp
