// The FTP client's TLS through the system's own: the Schannel package of the security
// support interface (secur32.dll, loaded from the system folder). The server's
// certificate is checked against the system's trusted roots and the host name with the
// system's SSL policy; a certificate that fails is still taken when its SHA-256
// fingerprint is the one the user chose to trust.
#pragma once

#include "pictoraft/sharing/ftp_transport.h"
#include "win32/handle.h"

namespace pictoraft::ftp {

class SchannelTls : public TlsLayer {
public:
    SchannelTls();
    ~SchannelTls() override;
    SchannelTls(const SchannelTls&) = delete;
    SchannelTls& operator=(const SchannelTls&) = delete;

    std::unique_ptr<Stream> Secure(std::unique_ptr<Stream> plain, const std::string& host,
                                   const std::string& trustedFingerprint) override;

private:
    win32::Module library_;
    void* functions_ = nullptr; // the interface's function table, null until loaded
};

} // namespace pictoraft::ftp
