#include "pictoraft/sharing/ftp_profiles_win.h"

#include "pictoraft/common/settings_number.h"
#include "pictoraft/sharing/data_protection_win.h"
#include "pictoraft/sharing/stored_password.h"
#include "pictoraft/sharing/stream_scrambler.h"
#include "win32/text.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace pictoraft {

namespace {

std::filesystem::path ProgramPath() {
    std::vector<wchar_t> program(32768, L'\0');
    const DWORD length =
        ::GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
    return std::filesystem::path(std::wstring(program.data(), length));
}

// The key the older profile files were scrambled with is a setting of the installation:
// "ProfileKey" in the settings file's section "Settings". The key has 16 bits: a number
// outside them is brought to the nearest key rather than cut to its low bits.
std::uint16_t ScramblerKeySetting() {
    const std::wstring settings = ProgramPath().replace_extension(L".ini").wstring();
    wchar_t text[64] = {};
    ::GetPrivateProfileStringW(L"Settings", L"ProfileKey", L"", text, 64, settings.c_str());
    return static_cast<std::uint16_t>(
        ParseSettingsInteger(text, ftp::kDefaultScramblerKey, 0, 0xFFFF));
}

std::wstring ReadKey(const std::wstring& path, const std::wstring& section, const wchar_t* key) {
    std::vector<wchar_t> value(4096, L'\0');
    for (;;) {
        const DWORD length =
            ::GetPrivateProfileStringW(section.c_str(), key, L"", value.data(),
                                       static_cast<DWORD>(value.size()), path.c_str());
        if (length + 1 < value.size()) return std::wstring(value.data(), length);
        value.resize(value.size() * 4);
    }
}

} // namespace

FtpProfileFile::FtpProfileFile()
    : path_(ProgramPath().replace_extension(L".dat").wstring()),
      scramblerKey_(ScramblerKeySetting()) {}

std::vector<std::wstring> FtpProfileFile::Ids() const {
    std::vector<wchar_t> names(4096, L'\0');
    DWORD length = 0;
    for (;;) {
        length = ::GetPrivateProfileSectionNamesW(names.data(), static_cast<DWORD>(names.size()),
                                                  path_.c_str());
        if (length + 2 < names.size()) break;
        names.resize(names.size() * 4);
    }
    std::vector<std::wstring> ids;
    for (const wchar_t* name = names.data(); name < names.data() + length && *name;
         name += wcslen(name) + 1)
        ids.emplace_back(name);
    return ids;
}

FtpProfile FtpProfileFile::Read(const std::wstring& id) const {
    FtpProfile profile;
    profile.server = ReadKey(path_, id, L"Server");
    profile.user = ReadKey(path_, id, L"Username");
    const std::string stored = win32::Utf8FromWide(ReadKey(path_, id, L"Password"));
    profile.password =
        win32::WideFromUtf8(ftp::ReadStoredPassword(stored, ftp::UnprotectForUser, scramblerKey_));
    profile.folder = ReadKey(path_, id, L"Folder");
    profile.activeMode = ReadKey(path_, id, L"ActiveMode") == L"1";
    profile.encrypted = ReadKey(path_, id, L"Encrypted") == L"1";
    profile.trustedCertificate = ReadKey(path_, id, L"TrustedCertificate");
    return profile;
}

void FtpProfileFile::Write(const std::wstring& id, const FtpProfile& profile) const {
    const std::wstring password = win32::WideFromUtf8(
        ftp::StorePassword(win32::Utf8FromWide(profile.password), ftp::ProtectForUser));
    const std::wstring activeMode = profile.activeMode ? L"1" : L"0";
    const std::wstring encrypted = profile.encrypted ? L"1" : L"0";
    const std::pair<const wchar_t*, const std::wstring*> keys[] = {
        {L"Server", &profile.server},
        {L"Username", &profile.user},
        {L"Password", &password},
        {L"Folder", &profile.folder},
        {L"ActiveMode", &activeMode},
        {L"Encrypted", &encrypted},
        {L"TrustedCertificate", &profile.trustedCertificate},
    };
    for (const auto& [key, value] : keys)
        if (!::WritePrivateProfileStringW(id.c_str(), key, value->c_str(), path_.c_str()))
            throw std::runtime_error("Unable to write to " + win32::Utf8FromWide(path_));
}

bool FtpProfileFile::WriteTrustedCertificate(const std::wstring& id,
                                             const std::wstring& fingerprint) const {
    const std::vector<std::wstring> ids = Ids();
    if (id.empty() || std::find(ids.begin(), ids.end(), id) == ids.end()) return false;
    if (!::WritePrivateProfileStringW(id.c_str(), L"TrustedCertificate", fingerprint.c_str(),
                                      path_.c_str()))
        throw std::runtime_error("Unable to write to " + win32::Utf8FromWide(path_));
    return true;
}

void FtpProfileFile::Remove(const std::wstring& id) const {
    if (!::WritePrivateProfileStringW(id.c_str(), nullptr, nullptr, path_.c_str()))
        throw std::runtime_error("Unable to write to " + win32::Utf8FromWide(path_));
}

} // namespace pictoraft
