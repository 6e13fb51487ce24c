// "Check for update": fetch the update server's file, compare its release number with
// the program's own and tell the user.
#include "pictoraft/mainwindow/control_ids.h"
#include "pictoraft/mainwindow/main_window_win.h"
#include "pictoraft/mainwindow/update_download_win.h"
#include "pictoraft/mainwindow/update_rule.h"
#include "win32/handle.h"
#include "win32/messages.h"

#include <atomic>
#include <thread>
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

// The download on a thread of its own while the window keeps answering: a slow or
// silent server must not freeze it.
bool DownloadWhilePumping(const std::wstring& url, const std::wstring& file) {
    win32::Handle finished(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!finished) return DownloadUpdateFile(url, file);
    std::atomic<bool> downloaded = false;
    std::thread download([&] {
        downloaded = DownloadUpdateFile(url, file);
        ::SetEvent(finished.get());
    });
    if (win32::WaitPumping(finished.get()) != win32::WaitResult::Signalled)
        // The program is ending: the download gives up by itself; the quit stays queued.
        ::WaitForSingleObject(finished.get(), INFINITE);
    download.join();
    return downloaded;
}

} // namespace

void TForm1::Button11Click() {
    const std::wstring file = LocalUpdateFile();
    bool downloaded;
    {
        // One check at a time: the button takes no click while the download runs.
        const win32::Control button = Item(id::Button11);
        button.Enable(false);
        win32::WaitCursor hourglass;
        downloaded = DownloadWhilePumping(versionInfo_.url, file);
        button.Enable(true);
    }
    if (!downloaded) {
        ::MessageBoxW(handle(), L"Unable to check for update!", kApplicationTitle, MB_OK);
        return;
    }
    const std::wstring message =
        UpdateMessage(versionInfo_.updateInfo, ReadUpdateValue(file, L"pictoraft"),
                      ReadUpdateValue(file, L"newpictoraft"));
    ::MessageBoxW(handle(), message.c_str(), kApplicationTitle, MB_OK);
}

} // namespace pictoraft
