#include "pictoraft/sharing/schannel_tls_win.h"

#include "pictoraft/sharing/certificate_fingerprint.h"
#include "pictoraft/sharing/ftp_error.h"
#include "win32/dll_search.h"
#include "win32/text.h"

#include <windows.h>
#define SECURITY_WIN32
#include <schannel.h>
#include <security.h>
#include <wincrypt.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace pictoraft::ftp {

namespace {

constexpr std::size_t kReadChunk = 16 * 1024 + 512; // one TLS record and its framing
// SHA-256 of the AES provider; the headers name it only for releases after XP, whose
// last service pack has it too.
constexpr ALG_ID kSha256 = ALG_CLASS_HASH | ALG_TYPE_ANY | 12;

// The certificate functions live in crypt32.dll, which the system does not protect by
// name: it is loaded from the system folder like the security library, never imported,
// so that a file of that name beside the program is never loaded in its place.
struct CertificateFunctions {
    win32::Module library = win32::LoadSystemLibrary(L"crypt32.dll");
    decltype(&::CertNameToStrW) nameToString =
        win32::SystemFunction<decltype(&::CertNameToStrW)>(library, "CertNameToStrW");
    decltype(&::CertFreeCertificateContext) freeCertificate =
        win32::SystemFunction<decltype(&::CertFreeCertificateContext)>(
            library, "CertFreeCertificateContext");
    decltype(&::CertGetCertificateChain) getChain =
        win32::SystemFunction<decltype(&::CertGetCertificateChain)>(library,
                                                                    "CertGetCertificateChain");
    decltype(&::CertFreeCertificateChain) freeChain =
        win32::SystemFunction<decltype(&::CertFreeCertificateChain)>(library,
                                                                     "CertFreeCertificateChain");
    decltype(&::CertVerifyCertificateChainPolicy) verifyPolicy =
        win32::SystemFunction<decltype(&::CertVerifyCertificateChainPolicy)>(
            library, "CertVerifyCertificateChainPolicy");

    bool Complete() const {
        return nameToString && freeCertificate && getChain && freeChain && verifyPolicy;
    }
};

const CertificateFunctions& Certificates() {
    static const CertificateFunctions functions;
    return functions;
}

SecurityFunctionTableW& Sspi(void* table) {
    return *static_cast<SecurityFunctionTableW*>(table);
}

std::string StatusText(SECURITY_STATUS status) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(status));
    return text;
}

[[noreturn]] void ThrowCannotTalk(const std::string& host, const std::string& what) {
    throw FtpError("This system's TLS cannot talk to " + host + ": " + what +
                   ". The server may need a TLS version or cipher this system does not "
                   "offer.");
}

std::string NameText(const CERT_NAME_BLOB& name) {
    const DWORD flags = CERT_X500_NAME_STR;
    std::vector<wchar_t> text(Certificates().nameToString(
        X509_ASN_ENCODING, const_cast<CERT_NAME_BLOB*>(&name), flags, nullptr, 0));
    if (text.empty()) return "(none)";
    Certificates().nameToString(X509_ASN_ENCODING, const_cast<CERT_NAME_BLOB*>(&name), flags,
                                text.data(), static_cast<DWORD>(text.size()));
    return win32::Utf8FromWide(text.data());
}

std::string Sha256Fingerprint(const CERT_CONTEXT& certificate) {
    HCRYPTPROV provider = 0;
    if (!::CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT))
        throw FtpError("The system cannot compute a certificate's SHA-256 fingerprint.");
    std::string digest(32, '\0');
    HCRYPTHASH hash = 0;
    DWORD length = static_cast<DWORD>(digest.size());
    const bool done =
        ::CryptCreateHash(provider, kSha256, 0, 0, &hash) &&
        ::CryptHashData(hash, certificate.pbCertEncoded, certificate.cbCertEncoded, 0) &&
        ::CryptGetHashParam(hash, HP_HASHVAL, reinterpret_cast<BYTE*>(digest.data()), &length, 0);
    if (hash) ::CryptDestroyHash(hash);
    ::CryptReleaseContext(provider, 0);
    if (!done || length != digest.size())
        throw FtpError("The system cannot compute a certificate's SHA-256 fingerprint.");
    return CertificateFingerprintText(digest);
}

std::string PolicyProblem(DWORD error) {
    switch (error) {
    case static_cast<DWORD>(CERT_E_UNTRUSTEDROOT):
    case static_cast<DWORD>(CERT_E_UNTRUSTEDTESTROOT):
        return "it is not issued by an authority this system trusts";
    case static_cast<DWORD>(CERT_E_CHAINING):
        return "its issuer is unknown to this system";
    case static_cast<DWORD>(CERT_E_CN_NO_MATCH):
        return "it is made out for another server name";
    case static_cast<DWORD>(CERT_E_EXPIRED):
        return "it has expired or is not valid yet";
    case static_cast<DWORD>(CERT_E_REVOKED):
        return "it has been revoked";
    case static_cast<DWORD>(CERT_E_WRONG_USAGE):
        return "it is not meant for servers";
    }
    return "the system refused it (error " + StatusText(static_cast<SECURITY_STATUS>(error)) + ")";
}

struct CertificateOwner {
    PCCERT_CONTEXT context = nullptr;
    ~CertificateOwner() {
        if (context) Certificates().freeCertificate(context);
    }
};

struct ChainOwner {
    PCCERT_CHAIN_CONTEXT context = nullptr;
    ~ChainOwner() {
        if (context) Certificates().freeChain(context);
    }
};

class TlsStream : public Stream {
public:
    TlsStream(SecurityFunctionTableW& sspi, std::unique_ptr<Stream> plain, std::string host)
        : sspi_(sspi), plain_(std::move(plain)), host_(std::move(host)),
          target_(win32::WideFromUtf8(host_)) {}

    ~TlsStream() override {
        if (haveContext_) {
            // The peer is told the stream ends (close_notify), so that it can tell the end
            // of a stored file from a cut connection.
            try {
                if (established_ && !closed_) SendCloseNotify();
            } catch (...) {
                // The connection goes either way.
            }
            sspi_.DeleteSecurityContext(&context_);
        }
        if (haveCredentials_) sspi_.FreeCredentialsHandle(&credentials_);
    }

    void Handshake(const std::string& trustedFingerprint) {
        SCHANNEL_CRED settings{};
        settings.dwVersion = SCHANNEL_CRED_VERSION;
        // The certificate is checked below, by the policy and then the user's trust.
        settings.dwFlags = SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS;
        TimeStamp expiry{};
        SECURITY_STATUS status = sspi_.AcquireCredentialsHandleW(
            nullptr, const_cast<wchar_t*>(UNISP_NAME_W), SECPKG_CRED_OUTBOUND, nullptr, &settings,
            nullptr, nullptr, &credentials_, &expiry);
        if (status != SEC_E_OK)
            ThrowCannotTalk(host_, "no TLS credentials (" + StatusText(status) + ")");
        haveCredentials_ = true;
        RunHandshake(true);
        CheckCertificate(trustedFingerprint);
        status = sspi_.QueryContextAttributesW(&context_, SECPKG_ATTR_STREAM_SIZES, &sizes_);
        if (status != SEC_E_OK)
            ThrowCannotTalk(host_, "no record sizes (" + StatusText(status) + ")");
        established_ = true;
    }

    void Send(std::string_view bytes) override {
        std::vector<char> record;
        while (!bytes.empty()) {
            const std::size_t chunk = std::min<std::size_t>(bytes.size(), sizes_.cbMaximumMessage);
            record.assign(sizes_.cbHeader + chunk + sizes_.cbTrailer, '\0');
            std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(chunk),
                      record.begin() + sizes_.cbHeader);
            SecBuffer buffers[4] = {
                {sizes_.cbHeader, SECBUFFER_STREAM_HEADER, record.data()},
                {static_cast<unsigned long>(chunk), SECBUFFER_DATA,
                 record.data() + sizes_.cbHeader},
                {sizes_.cbTrailer, SECBUFFER_STREAM_TRAILER,
                 record.data() + sizes_.cbHeader + chunk},
                {0, SECBUFFER_EMPTY, nullptr},
            };
            SecBufferDesc description{SECBUFFER_VERSION, 4, buffers};
            const SECURITY_STATUS status = sspi_.EncryptMessage(&context_, 0, &description, 0);
            if (status != SEC_E_OK)
                throw FtpError("The system's TLS could not encrypt for " + host_ + " (" +
                               StatusText(status) + ").");
            plain_->Send(std::string_view(record.data(), buffers[0].cbBuffer + buffers[1].cbBuffer +
                                                             buffers[2].cbBuffer));
            bytes.remove_prefix(chunk);
        }
    }

    Stream& Connection() override { return plain_->Connection(); }

    std::string Receive(std::size_t limit) override {
        while (plaintext_.empty()) {
            if (closed_) return {};
            if (!incoming_.empty() && Decrypt()) continue;
            const std::string bytes = plain_->Receive(kReadChunk);
            if (bytes.empty()) {
                // Closed without a close_notify: the end, as far as this side can tell;
                // the server's reply on the control connection says whether it was.
                closed_ = true;
                return {};
            }
            incoming_ += bytes;
        }
        const std::size_t count = std::min(limit, plaintext_.size());
        std::string bytes = plaintext_.substr(0, count);
        plaintext_.erase(0, count);
        return bytes;
    }

private:
    // One DecryptMessage over the bytes received; false when a record is incomplete.
    bool Decrypt() {
        SecBuffer buffers[4] = {
            {static_cast<unsigned long>(incoming_.size()), SECBUFFER_DATA, incoming_.data()},
            {0, SECBUFFER_EMPTY, nullptr},
            {0, SECBUFFER_EMPTY, nullptr},
            {0, SECBUFFER_EMPTY, nullptr},
        };
        SecBufferDesc description{SECBUFFER_VERSION, 4, buffers};
        const SECURITY_STATUS status = sspi_.DecryptMessage(&context_, &description, 0, nullptr);
        if (status == SEC_E_INCOMPLETE_MESSAGE) return false;
        if (status != SEC_E_OK && status != SEC_I_CONTEXT_EXPIRED && status != SEC_I_RENEGOTIATE)
            throw FtpError("The encrypted connection to " + host_ +
                           " broke off: the system's TLS refused what arrived (" +
                           StatusText(status) + ").");
        std::string extra;
        for (const SecBuffer& buffer : buffers) {
            if (buffer.BufferType == SECBUFFER_DATA && buffer.cbBuffer > 0)
                plaintext_.append(static_cast<const char*>(buffer.pvBuffer), buffer.cbBuffer);
            if (buffer.BufferType == SECBUFFER_EXTRA && buffer.cbBuffer > 0)
                extra.assign(incoming_.data() + incoming_.size() - buffer.cbBuffer,
                             buffer.cbBuffer);
        }
        incoming_ = std::move(extra);
        if (status == SEC_I_CONTEXT_EXPIRED) closed_ = true; // the peer's close_notify
        // A message after the handshake (a TLS 1.3 session ticket, a key update) goes back
        // to the handshake function, with what followed it.
        if (status == SEC_I_RENEGOTIATE) RunHandshake(false);
        return true;
    }

    // Runs InitializeSecurityContext until the context is complete; `first` starts it.
    void RunHandshake(bool first) {
        constexpr unsigned long kRequest = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT |
                                           ISC_REQ_CONFIDENTIALITY | ISC_REQ_ALLOCATE_MEMORY |
                                           ISC_REQ_STREAM | ISC_REQ_EXTENDED_ERROR |
                                           ISC_REQ_MANUAL_CRED_VALIDATION;
        bool needInput = !first && incoming_.empty();
        for (;;) {
            if (needInput) {
                const std::string bytes = plain_->Receive(kReadChunk);
                if (bytes.empty())
                    ThrowCannotTalk(host_, "the server closed the connection during the "
                                           "handshake");
                incoming_ += bytes;
            }
            SecBuffer in[2] = {
                {static_cast<unsigned long>(incoming_.size()), SECBUFFER_TOKEN, incoming_.data()},
                {0, SECBUFFER_EMPTY, nullptr},
            };
            SecBufferDesc inDescription{SECBUFFER_VERSION, 2, in};
            SecBuffer out[1] = {{0, SECBUFFER_TOKEN, nullptr}};
            SecBufferDesc outDescription{SECBUFFER_VERSION, 1, out};
            unsigned long attributes = 0;
            TimeStamp expiry{};
            const bool starting = first && !haveContext_;
            const SECURITY_STATUS status = sspi_.InitializeSecurityContextW(
                &credentials_, starting ? nullptr : &context_, target_.data(), kRequest, 0, 0,
                starting ? nullptr : &inDescription, 0, &context_, &outDescription, &attributes,
                &expiry);
            if (starting && (status == SEC_E_OK || status == SEC_I_CONTINUE_NEEDED))
                haveContext_ = true;
            if (out[0].pvBuffer) {
                const std::string token(static_cast<const char*>(out[0].pvBuffer), out[0].cbBuffer);
                sspi_.FreeContextBuffer(out[0].pvBuffer);
                if (!token.empty()) plain_->Send(token);
            }
            if (status == SEC_E_INCOMPLETE_MESSAGE) {
                needInput = true;
                continue;
            }
            if (status != SEC_E_OK && status != SEC_I_CONTINUE_NEEDED)
                ThrowCannotTalk(host_, "the handshake failed (" + StatusText(status) + ")");
            if (!starting) {
                if (in[1].BufferType == SECBUFFER_EXTRA && in[1].cbBuffer > 0)
                    incoming_.erase(0, incoming_.size() - in[1].cbBuffer);
                else
                    incoming_.clear();
            }
            if (status == SEC_E_OK) return;
            needInput = incoming_.empty();
        }
    }

    void CheckCertificate(const std::string& trustedFingerprint) {
        CertificateOwner certificate;
        const SECURITY_STATUS status = sspi_.QueryContextAttributesW(
            &context_, SECPKG_ATTR_REMOTE_CERT_CONTEXT, &certificate.context);
        if (status != SEC_E_OK || !certificate.context)
            ThrowCannotTalk(host_, "the server showed no certificate");

        CERT_CHAIN_PARA chainPara{};
        chainPara.cbSize = sizeof chainPara;
        char serverAuth[] = szOID_PKIX_KP_SERVER_AUTH;
        char* usages[] = {serverAuth};
        chainPara.RequestedUsage.dwType = USAGE_MATCH_TYPE_OR;
        chainPara.RequestedUsage.Usage.cUsageIdentifier = 1;
        chainPara.RequestedUsage.Usage.rgpszUsageIdentifier = usages;
        ChainOwner chain;
        DWORD policyError = static_cast<DWORD>(CERT_E_CHAINING);
        if (Certificates().getChain(nullptr, certificate.context, nullptr,
                                    certificate.context->hCertStore, &chainPara, 0, nullptr,
                                    &chain.context)) {
            HTTPSPolicyCallbackData https{};
            https.cbStruct = sizeof https;
            https.dwAuthType = AUTHTYPE_SERVER;
            https.pwszServerName = target_.data();
            CERT_CHAIN_POLICY_PARA policy{};
            policy.cbSize = sizeof policy;
            policy.pvExtraPolicyPara = &https;
            CERT_CHAIN_POLICY_STATUS result{};
            result.cbSize = sizeof result;
            policyError =
                Certificates().verifyPolicy(CERT_CHAIN_POLICY_SSL, chain.context, &policy, &result)
                    ? result.dwError
                    : static_cast<DWORD>(CERT_E_CHAINING);
        }
        if (policyError == 0) return;
        CertificateFacts facts;
        facts.fingerprint = Sha256Fingerprint(*certificate.context);
        if (SameFingerprint(trustedFingerprint, facts.fingerprint)) return;
        facts.problem = PolicyProblem(policyError);
        facts.subject = NameText(certificate.context->pCertInfo->Subject);
        facts.issuer = NameText(certificate.context->pCertInfo->Issuer);
        throw FtpCertificateError(host_, std::move(facts));
    }

    void SendCloseNotify() {
        DWORD type = SCHANNEL_SHUTDOWN;
        SecBuffer control[1] = {{sizeof type, SECBUFFER_TOKEN, &type}};
        SecBufferDesc controlDescription{SECBUFFER_VERSION, 1, control};
        if (sspi_.ApplyControlToken(&context_, &controlDescription) != SEC_E_OK) return;
        SecBuffer out[1] = {{0, SECBUFFER_TOKEN, nullptr}};
        SecBufferDesc outDescription{SECBUFFER_VERSION, 1, out};
        unsigned long attributes = 0;
        TimeStamp expiry{};
        sspi_.InitializeSecurityContextW(
            &credentials_, &context_, target_.data(),
            ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT | ISC_REQ_CONFIDENTIALITY |
                ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_STREAM,
            0, 0, nullptr, 0, &context_, &outDescription, &attributes, &expiry);
        if (!out[0].pvBuffer) return;
        const std::string token(static_cast<const char*>(out[0].pvBuffer), out[0].cbBuffer);
        sspi_.FreeContextBuffer(out[0].pvBuffer);
        if (!token.empty()) plain_->Send(token);
    }

    SecurityFunctionTableW& sspi_;
    std::unique_ptr<Stream> plain_;
    std::string host_;
    std::wstring target_;
    CredHandle credentials_{};
    CtxtHandle context_{};
    bool haveCredentials_ = false;
    bool haveContext_ = false;
    SecPkgContext_StreamSizes sizes_{};
    std::string incoming_;  // received, not yet decrypted
    std::string plaintext_; // decrypted, not yet handed out
    bool closed_ = false;
    bool established_ = false; // handshake done and certificate taken
};

} // namespace

SchannelTls::SchannelTls() = default;
SchannelTls::~SchannelTls() = default;

std::unique_ptr<Stream> SchannelTls::Secure(std::unique_ptr<Stream> plain, const std::string& host,
                                            const std::string& trustedFingerprint) {
    if (!functions_) {
        library_ = win32::LoadSystemLibrary(L"secur32.dll");
        const auto start = win32::SystemFunction<PSecurityFunctionTableW(WINAPI*)()>(
            library_, "InitSecurityInterfaceW");
        functions_ = start ? start() : nullptr;
        if (!functions_)
            throw FtpError("This system offers no TLS: its security library (secur32.dll) "
                           "could not be loaded.");
    }
    if (!Certificates().Complete())
        throw FtpError("This system offers no TLS: its certificate library (crypt32.dll) "
                       "could not be loaded.");
    auto stream = std::make_unique<TlsStream>(Sspi(functions_), std::move(plain), host);
    stream->Handshake(trustedFingerprint);
    return stream;
}

} // namespace pictoraft::ftp
