// The FTP server profiles: the program's path with ".dat", one INI section per profile
// (Server, Username, Password, Folder, ActiveMode, Encrypted, TrustedCertificate in this
// order), sections in the order first written. Passwords are kept in the user's
// protected form, never as typed; the older scrambled form is still read, with the key
// from the settings file. A profile written before the last three keys existed reads as
// passive and unencrypted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pictoraft {

struct FtpProfile {
    std::wstring server;
    std::wstring user;
    std::wstring password;
    std::wstring folder;
    bool activeMode = false;
    bool encrypted = false;
    // The SHA-256 fingerprint of a server certificate the user chose to trust.
    std::wstring trustedCertificate;
};

class FtpProfileFile {
public:
    // The program's own profile file and the key setting of its settings file.
    FtpProfileFile();
    FtpProfileFile(std::wstring path, std::uint16_t scramblerKey)
        : path_(std::move(path)), scramblerKey_(scramblerKey) {}

    const std::wstring& path() const { return path_; }
    // The section names in file order.
    std::vector<std::wstring> Ids() const;
    // Missing keys read as empty text.
    FtpProfile Read(const std::wstring& id) const;
    // Throws std::runtime_error "Unable to write to <path>"; keys written before the
    // failing one stay written.
    void Write(const std::wstring& id, const FtpProfile& profile) const;
    // Stores the trusted fingerprint of a profile in the file; false when the file has
    // no profile `id` (an unsaved one keeps it until saved).
    bool WriteTrustedCertificate(const std::wstring& id, const std::wstring& fingerprint) const;
    void Remove(const std::wstring& id) const;

private:
    std::wstring path_;
    std::uint16_t scramblerKey_;
};

} // namespace pictoraft
