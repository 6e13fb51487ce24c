// The settings file: the program's path with ".ini", section "Settings", read once at
// start and written once at close.
#include "pictoraft/common/control_ids.h"
#include "pictoraft/common/settings_number.h"
#include "pictoraft/mainwindow/main_window_win.h"
#include "pictoraft/mainwindow/web_addresses.h"
#include "win32/text.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace pictoraft {

namespace id = control_ids;

namespace {

constexpr wchar_t kSection[] = L"Settings";

std::wstring SettingsPath() {
    std::vector<wchar_t> program(32768, L'\0');
    const DWORD length =
        ::GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
    std::filesystem::path path(std::wstring(program.data(), length));
    return path.replace_extension(L".ini").wstring();
}

class SettingsFile {
public:
    SettingsFile() : path_(SettingsPath()) {}

    std::wstring ReadText(const wchar_t* key, const std::wstring& fallback) const {
        std::vector<wchar_t> value(4096, L'\0');
        const DWORD length = ::GetPrivateProfileStringW(
            kSection, key, L"\x01", value.data(), static_cast<DWORD>(value.size()), path_.c_str());
        const std::wstring text(value.data(), length);
        return text == L"\x01" ? fallback : text;
    }

    int ReadInteger(const wchar_t* key, int fallback) const {
        return ParseSettingsInteger(ReadText(key, L""), fallback);
    }
    int ReadInteger(const wchar_t* key, int fallback, int minimum, int maximum) const {
        return ParseSettingsInteger(ReadText(key, L""), fallback, minimum, maximum);
    }

    void Write(const wchar_t* key, const std::wstring& value) const {
        if (!::WritePrivateProfileStringW(kSection, key, value.c_str(), path_.c_str()))
            throw std::runtime_error("Unable to write to " + win32::Utf8FromWide(path_));
    }
    void Write(const wchar_t* key, long long value) const { Write(key, std::to_wstring(value)); }

private:
    std::wstring path_;
};

// The settings file is in the system code page, which may lack a folder name's letters:
// such a name is kept as its UTF-8 bytes, %XX each ("%" itself as %25).
std::wstring EscapedFolder(const std::wstring& folder) {
    std::wstring escaped;
    for (const char c : win32::Utf8FromWide(folder)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '%') {
            escaped += static_cast<wchar_t>(byte);
        } else {
            constexpr wchar_t kHex[] = L"0123456789ABCDEF";
            escaped += {L'%', kHex[byte >> 4], kHex[byte & 15]};
        }
    }
    return escaped;
}

std::wstring UnescapedFolder(const std::wstring& escaped) {
    std::string bytes;
    const auto hex = [](wchar_t c) {
        return c >= L'0' && c <= L'9'   ? c - L'0'
               : c >= L'A' && c <= L'F' ? c - L'A' + 10
               : c >= L'a' && c <= L'f' ? c - L'a' + 10
                                        : -1;
    };
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == L'%' && i + 2 < escaped.size() && hex(escaped[i + 1]) >= 0 &&
            hex(escaped[i + 2]) >= 0) {
            bytes += static_cast<char>(hex(escaped[i + 1]) * 16 + hex(escaped[i + 2]));
            i += 2;
        } else if (escaped[i] < 0x80) {
            bytes += static_cast<char>(escaped[i]);
        } else {
            return {}; // not written by us
        }
    }
    return win32::WideFromUtf8(bytes);
}

} // namespace

void TForm1::LoadSettings() {
    const SettingsFile file;
    // A value above the last item chooses it; below -1 chooses none.
    SetSelectedSizeItem(std::clamp(file.ReadInteger(L"PicSize", 1), -1, 6));
    SetFreeSize(file.ReadInteger(L"FreeSize", 480));
    sizesClick();

    const int filter = file.ReadInteger(L"Filters", 5);
    win32::ComboBoxControl(handle(), id::Filters).Select(filter >= 0 && filter <= 7 ? filter : -1);
    choices_->filterIndex = filter >= 0 && filter <= 7 ? filter : 0;

    titleFont_.name = file.ReadText(L"Name", titleFont_.name);
    // Each number within what the font dialog can give: a far larger size makes the
    // system's font code fail when titles are drawn.
    titleFont_.charSet = file.ReadInteger(L"CharSet", titleFont_.charSet, 0, 255);
    titleFont_.color = file.ReadInteger(L"Color", titleFont_.color);
    titleFont_.size =
        file.ReadInteger(L"Size", titleFont_.size, TitleFont::kMinSize, TitleFont::kMaxSize);
    titleFont_.style =
        file.ReadInteger(L"Style", titleFont_.style) &
        (TitleFont::kBold | TitleFont::kItalic | TitleFont::kUnderline | TitleFont::kStrikeOut);

    const bool sharpen = file.ReadInteger(L"Sharpen", 1) != 0;
    win32::CheckBoxControl(handle(), id::SharpBox).SetChecked(sharpen);
    choices_->sharpen = sharpen;

    SetMaxThreads(file.ReadInteger(L"MaxThrds", 10));
    // Not in the window: the size above which "SEND to email client" asks first.
    mailLimitMb_ = file.ReadInteger(L"MailLimitMB", kDefaultMailLimitMb);
    // Not in the window: 0 keeps the stored pixels as they lie, for anyone relying on that.
    choices_->autoOrient = file.ReadInteger(L"AutoOrient", 1) != 0;
    SetMetadataChoice(static_cast<int>(MetadataModeFromNumber(file.ReadInteger(L"Metadata", 0))));

    // The last source folder opens again, when it is still there.
    const std::wstring sourceFolder = UnescapedFolder(file.ReadText(L"SourceFolder", L""));
    const DWORD attributes = ::GetFileAttributesW(sourceFolder.c_str());
    if (!sourceFolder.empty() && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY))
        ListSourceFolder(sourceFolder);

    // Read only: a user (or a test) may point the update check at another server.
    versionInfo_.url = file.ReadText(L"UpdateURL", kDefaultUpdateUrl);
}

void TForm1::SaveSettings() {
    const SettingsFile file;
    file.Write(L"PicSize", SelectedSizeItem());
    file.Write(L"FreeSize", FreeSize());
    file.Write(L"Name", titleFont_.name);
    file.Write(L"CharSet", titleFont_.charSet);
    file.Write(L"Color", titleFont_.color);
    file.Write(L"Size", titleFont_.size);
    file.Write(L"Style", titleFont_.style);
    file.Write(L"Sharpen", win32::CheckBoxControl(handle(), id::SharpBox).Checked() ? 1 : 0);
    file.Write(L"Filters", win32::ComboBoxControl(handle(), id::Filters).Selection());
    file.Write(L"MaxThrds", MaxThreads());
    file.Write(L"MailLimitMB", mailLimitMb_);
    file.Write(L"AutoOrient", choices_->autoOrient ? 1 : 0);
    file.Write(L"Metadata", choices_->metadata.load());
    file.Write(L"SourceFolder", EscapedFolder(SourceFolder()));
}

} // namespace pictoraft
