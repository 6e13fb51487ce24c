// "Check for update": fetch the update server's file, compare its release number with
// the program's own and tell the user.
#include "pictoraft/common/control_ids.h"
#include "pictoraft/mainwindow/main_window_win.h"
#include "pictoraft/sharing/update_download_win.h"
#include "pictoraft/sharing/update_rule.h"

#include <vector>

namespace pictoraft {

namespace id = control_ids;

namespace {

constexpr wchar_t kSection[] = L"Updates";

std::wstring ReadUpdateValue(const std::wstring& file, const wchar_t* key) {
    std::vector<wchar_t> value(4096, L'\0');
    const DWORD length = ::GetPrivateProfileStringW(kSection, key, L"", value.data(),
                                                    static_cast<DWORD>(value.size()), file.c_str());
    return std::wstring(value.data(), length);
}

} // namespace

void TForm1::Button11Click() {
    if (updateDownload_.Running() || closer_.closing()) return;
    const std::wstring file = LocalUpdateFile();
    // One check at a time: the button takes no click while the download runs, and the
    // window goes on answering; a slow or silent server must not freeze it.
    const win32::Control button = Item(id::Button11);
    button.Enable(false);
    updateDownload_.Start(versionInfo_.url, file, uiTasks_.Tasks(), [this, file](bool downloaded) {
        Item(id::Button11).Enable(true);
        if (!downloaded) {
            ::MessageBoxW(handle(), L"Unable to check for update!", kApplicationTitle, MB_OK);
            return;
        }
        try {
            const std::wstring message =
                UpdateMessage(versionInfo_.updateInfo, ReadUpdateValue(file, L"pictoraft"),
                              ReadUpdateValue(file, L"newpictoraft"));
            ::MessageBoxW(handle(), message.c_str(), kApplicationTitle, MB_OK);
        } catch (...) {
            // As from the command itself: the standard error box over the window.
            win32::ReportCurrentException(handle());
        }
    });
}

} // namespace pictoraft
