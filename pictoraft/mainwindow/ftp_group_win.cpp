#include "pictoraft/mainwindow/ftp_group_win.h"

#include "pictoraft/ftp/ftp_error.h"
#include "pictoraft/ftp/server_names.h"
#include "pictoraft/mainwindow/application_win.h"
#include "pictoraft/mainwindow/control_ids.h"
#include "win32/control_table.h"
#include "win32/handle.h"
#include "win32/messages.h"
#include "win32/shell_dialogs.h"
#include "win32/text.h"

#include <commctrl.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace pictoraft {

namespace {

namespace id = control_ids;
using win32::ControlKind;
using win32::ControlSpec;

constexpr int kControlPort = 21;

struct MenuTraits {
    using Handle = HMENU;
    static Handle invalid() { return nullptr; }
    static bool valid(Handle h) { return h != nullptr; }
    static void close(Handle h) { ::DestroyMenu(h); }
};
using MenuHandle = win32::UniqueHandle<MenuTraits>;

// The panel covers the group box's inside, below its caption; the design places the
// controls in the group's own coordinates.
constexpr int kInsetX = 2;
constexpr int kInsetY = 16;
constexpr int X(int groupX) {
    return groupX - kInsetX;
}
constexpr int Y(int groupY) {
    return groupY - kInsetY;
}

constexpr DWORD kMultiSelect = LBS_EXTENDEDSEL;

constexpr std::array kControls{
    ControlSpec{ControlKind::Label, id::Label11, X(11), Y(24), 90, 13, L"Profile ID"},
    ControlSpec{ControlKind::TypingComboBox, id::ComboBox1, X(9), Y(38), 109, 200},
    ControlSpec{ControlKind::Button, id::Button16, X(131), Y(39), 65, 20, L"Save"},
    ControlSpec{ControlKind::Button, id::Button18, X(205), Y(39), 55, 20, L"Delete"},
    ControlSpec{ControlKind::Label, id::Label9, X(9), Y(62), 120, 13, L"FTP Server name"},
    ControlSpec{ControlKind::Edit, id::eServer, X(9), Y(76), 252, 21},
    ControlSpec{ControlKind::Label, id::Label8, X(9), Y(101), 100, 13, L"User name"},
    ControlSpec{ControlKind::Edit, id::eUser, X(9), Y(115), 109, 21},
    ControlSpec{ControlKind::Label, id::Label10, X(130), Y(100), 100, 13, L"User password"},
    ControlSpec{ControlKind::Edit, id::Pwd, X(128), Y(115), 109, 21, L"", 0, ES_PASSWORD},
    ControlSpec{ControlKind::Label, id::Label7, X(9), Y(140), 100, 13, L"Image folder"},
    ControlSpec{ControlKind::Edit, id::eFolder, X(9), Y(154), 109, 21},
    ControlSpec{ControlKind::Button, id::Button15, X(130), Y(155), 65, 20, L"Connect"},
    ControlSpec{ControlKind::Button, id::Button17, X(206), Y(155), 55, 20, L"Upload"},
    ControlSpec{ControlKind::Label, id::Label12, X(10), Y(183), 120, 13, L"Folder image files"},
    ControlSpec{ControlKind::ListBox, id::ListBox2, X(9), Y(199), 252, 108, L"", 0, kMultiSelect},
    ControlSpec{ControlKind::ProgressBar, id::ftpbar, X(9), Y(312), 251, 11},
};

constexpr win32::CommandBinding<TFtpGroup> kBindings[] = {
    {id::ComboBox1, CBN_SELCHANGE, &TFtpGroup::ComboBox1Change},
    {id::Button16, BN_CLICKED, &TFtpGroup::Button16Click},
    {id::Button18, BN_CLICKED, &TFtpGroup::Button18Click},
    {id::Button15, BN_CLICKED, &TFtpGroup::Button15Click},
    {id::Button17, BN_CLICKED, &TFtpGroup::Button17Click},
    {id::ListBox2, LBN_DBLCLK, &TFtpGroup::ListBox2DblClick},
    {id::Deletefiles2, BN_CLICKED, &TFtpGroup::Deletefiles2Click},
    {id::Holdingfolder1, BN_CLICKED, &TFtpGroup::Holdingfolder1Click},
    {id::Newfolder1, BN_CLICKED, &TFtpGroup::Newfolder1Click},
    {id::Disconnect1, BN_CLICKED, &TFtpGroup::Disconnect1Click},
};

constexpr win32::ControlHint kHints[] = {
    {id::Button16, L"Save current server details"},
    {id::Button18, L"Delete current server details"},
    {id::eServer, L"Enter FTP server name"},
    {id::eUser, L"User name"},
    {id::Pwd, L"Password"},
    {id::eFolder, L"Folder for images"},
    {id::Button15, L"Connect /Disconnect from FTP server"},
    {id::Button17, L"Upload listed files to the server"},
    {id::ListBox2, L"Files in server folder"},
};

void UseSunkenEdge(HWND control) {
    ::SetWindowLongW(control, GWL_STYLE, ::GetWindowLongW(control, GWL_STYLE) & ~WS_BORDER);
    ::SetWindowLongW(control, GWL_EXSTYLE,
                     ::GetWindowLongW(control, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
    ::SetWindowPos(control, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

std::string ReadWholeFile(const std::wstring& path) {
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    if (!file) throw std::runtime_error("Cannot open file.");
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) throw std::runtime_error("Cannot read file.");
    return bytes;
}

std::wstring LastErrorText(const std::wstring& path) {
    return L"Cannot create file \"" + path + L"\".";
}

} // namespace

// Counts a running command; when the last one ends after an abort, the connection is
// dropped and later waits may run again.
class TFtpGroup::BusyScope {
public:
    explicit BusyScope(TFtpGroup& group) : group_(group) { ++group_.busy_; }
    ~BusyScope() {
        if (--group_.busy_ == 0 && group_.aborted_) {
            group_.client_.Drop();
            group_.network_.ClearAbort();
            group_.aborted_ = false;
        }
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    TFtpGroup& group_;
};

TFtpGroup::TFtpGroup(HINSTANCE instance, HWND parent, HWND groupBox, HFONT font, Host host)
    : host_(std::move(host)), network_([] { return win32::PumpPendingMessages(); }),
      client_(network_) {
    RECT group{};
    ::GetWindowRect(groupBox, &group);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&group), 2);

    win32::WindowClass windowClass;
    windowClass.name = L"TFtpGroupPanel";
    windowClass.background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    win32::WindowPlacement placement;
    placement.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    placement.exStyle = WS_EX_CONTROLPARENT;
    placement.x = group.left + kInsetX;
    placement.y = group.top + kInsetY;
    placement.width = (group.right - group.left) - 2 * kInsetX;
    placement.height = (group.bottom - group.top) - kInsetY - kInsetX;
    placement.parent = parent;
    placement.menuOrId = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id::FtpPanel));
    Create(instance, windowClass, placement);
    ::SetWindowPos(handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    const HFONT fonts[] = {font};
    win32::CreateControls(handle(), kControls, win32::ControlResources{fonts, {}});
    for (int control : {id::eServer, id::eUser, id::Pwd, id::eFolder, id::ListBox2})
        UseSunkenEdge(Item(control).handle());
    ::SendMessageW(Item(id::Pwd).handle(), EM_SETPASSWORDCHAR, L'*', 0);
    ServerList().SetItemHeight(13);
    win32::ProgressBarControl(handle(), id::ftpbar).SetRange(0, 0);
}

win32::ListBoxControl TFtpGroup::ServerList() const {
    return {handle(), id::ListBox2};
}
win32::ComboBoxControl TFtpGroup::ProfileBox() const {
    return {handle(), id::ComboBox1};
}

const wchar_t* TFtpGroup::HintOf(HWND window) const {
    while (window && ::GetParent(window) != handle())
        window = ::GetParent(window);
    if (!window) return nullptr;
    const int controlId = ::GetDlgCtrlID(window);
    return win32::HintFor(kHints, controlId);
}

void TFtpGroup::ShowPlainMessage(const std::string& text) const {
    ::MessageBoxW(::GetAncestor(handle(), GA_ROOT), win32::WideFromUtf8(text).c_str(),
                  kApplicationTitle, MB_OK);
}

// Profiles.

void TFtpGroup::LoadProfiles() {
    ReloadProfiles();
}

void TFtpGroup::ReloadProfiles() {
    const win32::ComboBoxControl box = ProfileBox();
    const std::vector<std::wstring> ids = profiles_.Ids();
    box.Clear();
    for (const std::wstring& profileId : ids)
        box.Add(profileId);
    if (ids.empty()) return;
    box.Select(0);
    SelectProfile(ids.front());
}

void TFtpGroup::SelectProfile(const std::wstring& profileId) {
    const FtpProfile profile = profiles_.Read(profileId);
    Item(id::eServer).SetText(profile.server);
    Item(id::eUser).SetText(profile.user);
    Item(id::Pwd).SetText(profile.password);
    Item(id::eFolder).SetText(profile.folder);
}

void TFtpGroup::ComboBox1Change() {
    const win32::ComboBoxControl box = ProfileBox();
    const int chosen = box.Selection();
    if (chosen >= 0) SelectProfile(box.Item(chosen));
}

void TFtpGroup::Button16Click() {
    FtpProfile profile;
    profile.server = Item(id::eServer).Text();
    profile.user = Item(id::eUser).Text();
    profile.password = Item(id::Pwd).Text();
    profile.folder = Item(id::eFolder).Text();
    profiles_.Write(ProfileBox().Text(), profile);
    ReloadProfiles();
}

void TFtpGroup::Button18Click() {
    profiles_.Remove(ProfileBox().Text());
    ReloadProfiles();
}

// Connection.

void TFtpGroup::Button15Click() {
    if (Busy()) {
        // The button is the way out of a transfer or a log-on that takes too long.
        Disconnect();
        return;
    }
    if (Item(id::Button15).Text() == L"Disconnect") {
        Disconnect();
        return;
    }
    BusyScope busy(*this);
    win32::WaitCursor hourglass;
    if (!client_.Connected()) {
        try {
            client_.Connect(win32::Utf8FromWide(Item(id::eServer).Text()), kControlPort,
                            win32::Utf8FromWide(Item(id::eUser).Text()),
                            win32::Utf8FromWide(Item(id::Pwd).Text()));
        } catch (const std::exception& error) {
            if (!aborted_) ShowPlainMessage(error.what());
            return;
        }
    }
    if (!client_.Connected()) return;
    Item(id::Button15).SetText(L"Disconnect");
    try {
        std::string folder = "/";
        folder.append(win32::Utf8FromWide(Item(id::eFolder).Text()));
        client_.ChangeDir(folder);
        RefillServerList();
    } catch (const std::exception& error) {
        if (!aborted_) ShowPlainMessage(error.what());
    }
}

void TFtpGroup::RefillServerList() {
    const std::vector<std::string> names = ftp::JpgNames(client_.NameList());
    if (aborted_) return;
    const win32::ListBoxControl list = ServerList();
    list.Clear();
    for (const std::string& name : names)
        list.Add(win32::WideFromUtf8(name));
}

void TFtpGroup::Disconnect() {
    if (Busy()) {
        aborted_ = true;
        network_.RequestAbort();
    } else if (client_.Connected()) {
        BusyScope busy(*this);
        client_.Quit();
    }
    Item(id::Button15).SetText(L"Connect");
    ServerList().Clear();
}

void TFtpGroup::Disconnect1Click() {
    if (!client_.Connected() && !Busy()) return;
    Disconnect();
}

void TFtpGroup::DisconnectIfConnected() {
    if (Busy()) AbortTransfer();
    if (client_.Connected() && !Busy()) {
        BusyScope busy(*this);
        client_.Quit(false);
    }
}

void TFtpGroup::AbortTransfer() {
    if (!Busy()) return;
    aborted_ = true;
    network_.RequestAbort();
}

// Transfers.

void TFtpGroup::Button17Click() {
    if (!client_.Connected() || Busy()) return;
    BusyScope busy(*this);
    const win32::ProgressBarControl bar(handle(), id::ftpbar);
    struct Finish {
        const win32::ProgressBarControl& bar;
        ~Finish() { bar.SetPosition(0); }
    } finish{bar};
    {
        win32::WaitCursor hourglass;
        const std::wstring folder = host_.workFolder();
        const std::vector<std::wstring> entries = host_.workList();
        bar.SetRange(0, static_cast<int>(entries.size()));
        bar.SetPosition(0);
        for (const std::wstring& entry : entries) {
            if (aborted_ || !client_.Connected()) break;
            // A file that cannot be read or sent is skipped without a word; the
            // refreshed list shows what arrived.
            try {
                const std::string bytes = ReadWholeFile(folder + entry);
                const std::string name = win32::Utf8FromWide(entry);
                if (client_.Size(name) > 0) client_.Delete(name);
                client_.Store(name, bytes);
            } catch (const std::exception&) {
            }
            bar.SetPosition(bar.Position() + 1);
            ::UpdateWindow(bar.handle());
        }
    }
    if (!aborted_ && client_.Connected()) RefillServerList();
}

void TFtpGroup::ListBox2DblClick() {
    if (!client_.Connected() || Busy()) return;
    const win32::ListBoxControl list = ServerList();
    const int focused = list.ItemIndex();
    if (focused < 0) return;
    std::string bytes;
    {
        BusyScope busy(*this);
        bytes = client_.Retrieve(win32::Utf8FromWide(list.Item(focused)));
        if (aborted_) return;
    }
    host_.showPicture(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

void TFtpGroup::Deletefiles2Click() {
    if (!client_.Connected() || Busy()) return;
    BusyScope busy(*this);
    const win32::ListBoxControl list = ServerList();
    const std::vector<int> selected = list.SelectedIndices();
    for (auto entry = selected.rbegin(); entry != selected.rend(); ++entry) {
        if (aborted_) return;
        const std::string name = win32::Utf8FromWide(list.Item(*entry));
        if (client_.Size(name) > 0) client_.Delete(name);
        if (aborted_) return;
        list.Delete(*entry);
    }
}

void TFtpGroup::Holdingfolder1Click() {
    DownloadFiles(0);
}
void TFtpGroup::Newfolder1Click() {
    DownloadFiles(1);
}

void TFtpGroup::DownloadFiles(int tag) {
    if (!client_.Connected() || Busy()) return;
    std::wstring target;
    if (tag == 1) {
        const auto folder = win32::BrowseForFolder(::GetAncestor(handle(), GA_ROOT),
                                                   L"Select folder for downloads");
        if (!folder) return;
        target = *folder + L"\\";
        if (!client_.Connected() || Busy()) return;
    } else {
        target = host_.workFolder();
    }
    BusyScope busy(*this);
    win32::WaitCursor hourglass;
    const win32::ListBoxControl list = ServerList();
    const win32::ProgressBarControl bar(handle(), id::ftpbar);
    const std::vector<int> selected = list.SelectedIndices();
    bar.SetRange(0, static_cast<int>(selected.size()));
    bar.SetPosition(0);
    for (auto entry = selected.rbegin(); entry != selected.rend(); ++entry) {
        if (aborted_) break;
        const std::wstring entryName = list.Item(*entry);
        const std::string name = win32::Utf8FromWide(entryName);
        try {
            // A listed name is used on disk only as a plain name inside the target.
            if (!ftp::IsPlainFileName(name))
                throw std::runtime_error("Cannot download \"" + name +
                                         "\": not a plain file name.");
            if (client_.Size(name) > 0) RetrieveToFile(name, target + entryName);
        } catch (const std::exception& error) {
            if (aborted_) break;
            ShowPlainMessage(error.what());
        }
        bar.SetPosition(bar.Position() + 1);
        ::UpdateWindow(bar.handle());
    }
    bar.SetPosition(0);
}

void TFtpGroup::RetrieveToFile(const std::string& name, const std::wstring& path) {
    // Received into a file beside the target and moved over it only when complete, so a
    // broken transfer never leaves half a picture in place of a good one.
    const std::wstring partial = path + L".part";
    {
        win32::Handle file(::CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) throw std::runtime_error(win32::Utf8FromWide(LastErrorText(path)));
        try {
            client_.Retrieve(name, [&](std::string_view bytes) {
                DWORD written = 0;
                if (!::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()),
                                 &written, nullptr) ||
                    written != bytes.size())
                    throw std::runtime_error("Cannot write file \"" + win32::Utf8FromWide(path) +
                                             "\".");
            });
        } catch (...) {
            file.reset();
            ::DeleteFileW(partial.c_str());
            throw;
        }
    }
    if (!::MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        ::DeleteFileW(partial.c_str());
        throw std::runtime_error(win32::Utf8FromWide(LastErrorText(path)));
    }
}

// Messages.

void TFtpGroup::ShowServerListMenu(POINT screenPoint) {
    MenuHandle downloads(::CreatePopupMenu());
    ::AppendMenuW(downloads.get(), MF_STRING, id::Holdingfolder1, L"Holding folder");
    ::AppendMenuW(downloads.get(), MF_STRING, id::Newfolder1, L"New folder");
    MenuHandle menu(::CreatePopupMenu());
    ::AppendMenuW(menu.get(), MF_STRING, id::Deletefiles2, L"Delete files");
    // Once appended, the sub-menu belongs to the menu, which destroys both.
    if (::AppendMenuW(menu.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(downloads.get()),
                      L"Download files"))
        downloads.release();
    ::AppendMenuW(menu.get(), MF_STRING, id::Disconnect1, L"Disconnect");
    if (screenPoint.x == -1 && screenPoint.y == -1) ::GetCursorPos(&screenPoint);
    ::TrackPopupMenu(menu.get(), TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, 0,
                     handle(), nullptr);
}

LRESULT TFtpGroup::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (win32::DispatchCommand<TFtpGroup>(*this, kBindings, wParam, lParam)) return 0;
        break;
    case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wParam) == ServerList().handle()) {
            ShowServerListMenu(
                POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
            return 0;
        }
        break;
    }
    return DefaultHandling(message, wParam, lParam);
}

} // namespace pictoraft
