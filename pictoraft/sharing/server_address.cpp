#include "pictoraft/sharing/server_address.h"

#include "pictoraft/sharing/ftp_error.h"

namespace pictoraft::ftp {

namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

int ParsePort(std::string_view text, std::string_view whole) {
    int port = 0;
    bool valid = !text.empty() && text.size() <= 5;
    for (char c : text) {
        if (c < '0' || c > '9') {
            valid = false;
            break;
        }
        port = port * 10 + (c - '0');
    }
    if (!valid || port < 1 || port > 65535)
        throw FtpError("\"" + std::string(whole) +
                       "\" has no valid port: after the last \":\" a port is a number from 1 "
                       "to 65535.");
    return port;
}

} // namespace

ServerAddress ParseServerAddress(std::string_view text) {
    const std::string_view whole = Trimmed(text);
    ServerAddress address;
    std::string_view host = whole;
    if (!whole.empty() && whole.front() == '[') {
        const std::size_t close = whole.find(']');
        if (close == std::string_view::npos)
            throw FtpError("\"" + std::string(whole) + "\" has no closing \"]\".");
        host = whole.substr(1, close - 1);
        const std::string_view rest = whole.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                throw FtpError("\"" + std::string(whole) +
                               "\": only \":port\" may follow the \"]\".");
            address.port = ParsePort(rest.substr(1), whole);
        }
    } else {
        const std::size_t colon = whole.find(':');
        // One colon parts host and port; more are an IPv6 address's own.
        if (colon != std::string_view::npos &&
            whole.find(':', colon + 1) == std::string_view::npos) {
            host = whole.substr(0, colon);
            address.port = ParsePort(whole.substr(colon + 1), whole);
        }
    }
    if (host.empty()) throw FtpError("No FTP server name given.");
    address.host = std::string(host);
    return address;
}

} // namespace pictoraft::ftp
