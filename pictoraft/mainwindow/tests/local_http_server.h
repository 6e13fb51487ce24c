// Python's HTTP server on 127.0.0.1, serving a folder, for the life of one object. It
// runs as a Linux process beside Wine (Wine starts non-Windows programs natively); it
// tells its port through a file and ends when a stop file appears.
#pragma once

#include <filesystem>
#include <string>

namespace pictoraft_e2e {

class LocalHttpServer {
public:
    // Starts the server on `folder` and waits until it listens. Throws on failure.
    explicit LocalHttpServer(const std::filesystem::path& folder);
    // Stops the server and waits until it has ended.
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by `path`.
    std::wstring Url(const std::wstring& path) const;
    bool stopped() const;

private:
    std::filesystem::path control_;
    int port_ = 0;
};

} // namespace pictoraft_e2e
