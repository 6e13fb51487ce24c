// The error every FTP operation raises: its text is what the user is shown.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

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

// The server sent more than the client takes for one reply, listing or picture. The
// connection has been dropped: what follows could not be told from what was refused.
class FtpLimitError : public FtpError {
public:
    using FtpError::FtpError;
};

// A server certificate that neither the system's trusted roots nor the profile vouch
// for. The text says why and shows what the user needs to decide whether to trust it.
struct CertificateFacts {
    std::string problem; // "it is not issued by a trusted authority", ...
    std::string subject;
    std::string issuer;
    std::string fingerprint; // SHA-256, as CertificateFingerprintText gives it
};

class FtpCertificateError : public FtpError {
public:
    // The fingerprint is shown in lines of 16 bytes: a message box would cut one line of
    // 32 that it cannot wrap.
    FtpCertificateError(const std::string& host, CertificateFacts facts)
        : FtpError("The certificate of " + host + " is not trusted: " + facts.problem +
                   ".\r\n\r\nSubject: " + facts.subject + "\r\nIssuer: " + facts.issuer +
                   "\r\nSHA-256 fingerprint:\r\n" + FingerprintLines(facts.fingerprint)),
          facts_(std::move(facts)) {}
    const CertificateFacts& facts() const { return facts_; }

private:
    static std::string FingerprintLines(const std::string& fingerprint) {
        constexpr std::size_t kLine = 16 * 3; // "AB:" per byte
        std::string lines;
        for (std::size_t at = 0; at < fingerprint.size(); at += kLine) {
            if (at > 0) lines += "\r\n";
            lines += fingerprint.substr(at, kLine - 1); // without the ":" between lines
        }
        return lines;
    }

    CertificateFacts facts_;
};

} // namespace pictoraft::ftp
