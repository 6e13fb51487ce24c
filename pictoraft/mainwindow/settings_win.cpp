// The settings file: the program's path with ".ini", section "Settings", read once at
// start and written once at close.
#include "pictoraft/mainwindow/control_ids.h"
#include "pictoraft/mainwindow/main_window_win.h"
#include "pictoraft/mainwindow/settings_number.h"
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

    void Write(const wchar_t* key, const std::wstring& value) const {
        if (!::WritePrivateProfileStringW(kSection, key, value.c_str(), path_.c_str()))
            throw std::runtime_error("Unable to write to " + win32::Utf8FromWide(path_));
    }
    void Write(const wchar_t* key, long long value) const { Write(key, std::to_wstring(value)); }

private:
    std::wstring path_;
};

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
    titleFont_.charSet = file.ReadInteger(L"CharSet", titleFont_.charSet) & 0xFF;
    titleFont_.color = file.ReadInteger(L"Color", titleFont_.color);
    titleFont_.size = file.ReadInteger(L"Size", titleFont_.size);
    titleFont_.style = file.ReadInteger(L"Style", titleFont_.style) & 0xFF;

    const bool sharpen = file.ReadInteger(L"Sharpen", 1) != 0;
    win32::CheckBoxControl(handle(), id::SharpBox).SetChecked(sharpen);
    choices_->sharpen = sharpen;

    SetMaxThreads(file.ReadInteger(L"MaxThrds", 10));
    // Not in the window: 0 keeps the stored pixels as they lie, for anyone relying on that.
    choices_->autoOrient = file.ReadInteger(L"AutoOrient", 1) != 0;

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
    file.Write(L"AutoOrient", choices_->autoOrient ? 1 : 0);
}

} // namespace pictoraft
