// The error every FTP operation raises: its text is what the user is shown.
#pragma once

#include <stdexcept>
#include <string>

namespace pictoraft::ftp {

class FtpError : public std::runtime_error {
public:
    explicit FtpError(const std::string& text) : std::runtime_error(text) {}
};

// A negative reply of the server: the text is the reply's text, the code kept apart.
class FtpReplyError : public FtpError {
public:
    FtpReplyError(int code, const std::string& text) : FtpError(text), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

} // namespace pictoraft::ftp
