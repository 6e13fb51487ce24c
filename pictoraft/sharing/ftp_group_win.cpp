#include "pictoraft/sharing/ftp_group_win.h"

#include "pictoraft/common/application_title.h"
#include "pictoraft/common/control_ids.h"
#include "pictoraft/sharing/ftp_error.h"
#include "pictoraft/sharing/preview_download.h"
#include "pictoraft/sharing/server_address.h"
#include "pictoraft/sharing/server_names.h"
#include "win32/control_table.h"
#include "win32/display_dpi.h"
#include "win32/handle.h"
#include "win32/shell_dialogs.h"
#include "win32/text.h"

#include <commctrl.h>

#include <array>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>

namespace pictoraft {

namespace {

namespace id = control_ids;
using win32::ControlKind;
using win32::ControlSpec;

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
    // The options sit right of the labels above the server box and the server list.
    ControlSpec{ControlKind::CheckBox, id::cbEncrypted, X(150), Y(60), 111, 15, L"Encrypted (TLS)"},
    ControlSpec{ControlKind::CheckBox, id::cbActiveMode, X(150), Y(181), 111, 15, L"Active mode"},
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
    {id::cbEncrypted, L"Encrypt the log-on and the transfers (explicit TLS)"},
    {id::cbActiveMode, L"Let the server open the data connections (for old servers only)"},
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

TFtpGroup::TFtpGroup(HINSTANCE instance, HWND parent, HWND groupBox, HFONT font,
                     win32::UiTasks tasks, Host host)
    : host_(std::move(host)), tasks_(std::move(tasks)),
      // The network's waits ask between selects whether the command is still wanted.
      network_([this] { return !cancel_; }), client_(network_, {}, &tls_) {
    RECT group{};
    ::GetWindowRect(groupBox, &group);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&group), 2);

    win32::WindowClass windowClass;
    windowClass.name = L"TFtpGroupPanel";
    windowClass.background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    win32::WindowPlacement placement;
    placement.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    placement.exStyle = WS_EX_CONTROLPARENT;
    const int insetX = win32::Scaled(kInsetX);
    const int insetY = win32::Scaled(kInsetY);
    placement.x = group.left + insetX;
    placement.y = group.top + insetY;
    placement.width = (group.right - group.left) - 2 * insetX;
    placement.height = (group.bottom - group.top) - insetY - insetX;
    placement.parent = parent;
    placement.menuOrId = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id::FtpPanel));
    Create(instance, windowClass, placement);
    ::SetWindowPos(handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    const HFONT fonts[] = {font};
    win32::CreateControls(handle(), kControls, win32::ControlResources{fonts, {}});
    for (int control : {id::eServer, id::eUser, id::Pwd, id::eFolder, id::ListBox2})
        UseSunkenEdge(Item(control).handle());
    ::SendMessageW(Item(id::Pwd).handle(), EM_SETPASSWORDCHAR, L'*', 0);
    ServerList().SetItemHeight(win32::Scaled(13));
    win32::ProgressBarControl(handle(), id::ftpbar).SetRange(0, 0);
    ShowLink();
    thread_ = std::thread([this] { ThreadMain(); });
}

TFtpGroup::~TFtpGroup() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Normally nothing runs by now; should a command still wait, it ends.
        cancel_ = true;
    }
    wake_.notify_all();
    thread_.join();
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
    win32::CheckBoxControl(handle(), id::cbActiveMode).SetChecked(profile.activeMode);
    win32::CheckBoxControl(handle(), id::cbEncrypted).SetChecked(profile.encrypted);
    trustedCertificate_ = profile.trustedCertificate;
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
    profile.activeMode = win32::CheckBoxControl(handle(), id::cbActiveMode).Checked();
    profile.encrypted = win32::CheckBoxControl(handle(), id::cbEncrypted).Checked();
    profile.trustedCertificate = trustedCertificate_;
    profiles_.Write(ProfileBox().Text(), profile);
    ReloadProfiles();
}

void TFtpGroup::Button18Click() {
    profiles_.Remove(ProfileBox().Text());
    ReloadProfiles();
}

// The command machinery: the window's side.

void TFtpGroup::ShowLink() {
    const std::wstring caption = link_ == Link::Open ? L"Disconnect" : L"Connect";
    const win32::Control button = Item(id::Button15);
    if (button.Text() != caption) button.SetText(caption);
    // Upload needs an open connection: greyed, it says so before it is clicked.
    Item(id::Button17).Enable(link_ == Link::Open);
}

bool TFtpGroup::CanStartCommand() const {
    // A command given while another runs follows it on the FTP thread.
    return !closing_ && link_ == Link::Open;
}

void TFtpGroup::ShowProgress(std::uint64_t epoch, int position, int total) const {
    PostForConnection(epoch, [this, position, total] {
        const win32::ProgressBarControl bar(handle(), id::ftpbar);
        if (total >= 0) bar.SetRange(0, total);
        bar.SetPosition(position);
    });
}

void TFtpGroup::RunCommand(Job job) {
    const std::uint64_t epoch = epoch_;
    if (commands_++ == 0) hourglass_.emplace();
    if (host_.commandStarted) host_.commandStarted();
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back([this, epoch, job = std::move(job)] {
            try {
                job();
            } catch (...) {
                // Each command reports its own errors; nothing may end the thread.
            }
            // A cancelled command leaves no connection behind: its state is unknown.
            if (cancel_) client_.Drop();
            network_.ClearAbort();
            const bool dropped = !client_.Connected();
            tasks_.Post([this, epoch, dropped] { CommandEnded(epoch, dropped); });
        });
    }
    wake_.notify_all();
}

void TFtpGroup::CommandEnded(std::uint64_t epoch, bool dropped) {
    if (dropped && epoch == epoch_ && link_ != Link::Closed) {
        // The connection is gone (refused, lost or cancelled): the group shows it.
        link_ = Link::Closed;
        ServerList().Clear();
    }
    ShowLink();
    EndCommands(1);
}

void TFtpGroup::EndCommands(int count) {
    for (int i = 0; i < count; ++i) {
        if (--commands_ == 0) {
            hourglass_.reset();
            win32::ProgressBarControl(handle(), id::ftpbar).SetPosition(0);
        }
        if (host_.commandEnded) host_.commandEnded();
    }
}

int TFtpGroup::CancelCommands() {
    int dropped = 0;
    {
        std::lock_guard lock(mutex_);
        dropped = static_cast<int>(jobs_.size());
        jobs_.clear();
        // The running command, if any: its next network wait ends it.
        cancel_ = true;
    }
    return dropped;
}

void TFtpGroup::PostForConnection(std::uint64_t epoch, std::function<void()> update) const {
    tasks_.Post([this, epoch, update = std::move(update)] {
        if (epoch == epoch_) update();
    });
}

void TFtpGroup::ReportToWindow(std::uint64_t epoch, std::exception_ptr error) const {
    // As a failure of the window's own command: the standard error box.
    PostForConnection(epoch, [this, error] {
        try {
            std::rethrow_exception(error);
        } catch (...) {
            win32::ReportCurrentException(::GetAncestor(handle(), GA_ROOT));
        }
    });
}

void TFtpGroup::ShowMessageAndWait(const std::string& text) const {
    // The command goes on only once the user has read it, as a message box in the
    // window's own command would have it.
    try {
        tasks_.RunAndWait([this, &text] {
            ::MessageBoxW(::GetAncestor(handle(), GA_ROOT), win32::WideFromUtf8(text).c_str(),
                          kApplicationTitle, MB_OK);
        });
    } catch (const win32::UiTaskRefused&) {
        // The window is going: nobody is left to read it.
    }
}

bool TFtpGroup::AskToTrust(const ftp::FtpCertificateError& error) {
    const std::wstring question =
        win32::WideFromUtf8(error.what()) +
        L"\r\n\r\nTrust this certificate for this profile and connect? You are asked again "
        L"if the server shows another certificate.";
    const std::wstring fingerprint = win32::WideFromUtf8(error.facts().fingerprint);
    try {
        return tasks_.RunAndWait([this, &question, &fingerprint] {
            if (::MessageBoxW(::GetAncestor(handle(), GA_ROOT), question.c_str(), kApplicationTitle,
                              MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
                return false;
            trustedCertificate_ = fingerprint;
            try {
                profiles_.WriteTrustedCertificate(ProfileBox().Text(), fingerprint);
            } catch (...) {
                win32::ReportCurrentException(::GetAncestor(handle(), GA_ROOT));
            }
            return true;
        });
    } catch (const win32::UiTaskRefused&) {
        return false;
    }
}

// The FTP thread.

void TFtpGroup::ThreadMain() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // A cancel meant the command before this one.
            if (!stopping_) cancel_ = false;
        }
        job();
    }
}

// Connection.

void TFtpGroup::Button15Click() {
    if (closing_) return;
    if (link_ != Link::Closed) {
        // While logging on or connected; also the way out of a transfer that takes
        // too long.
        Disconnect();
        return;
    }
    const std::string server = win32::Utf8FromWide(Item(id::eServer).Text());
    const std::string user = win32::Utf8FromWide(Item(id::eUser).Text());
    const std::string password = win32::Utf8FromWide(Item(id::Pwd).Text());
    std::string folder = "/";
    folder.append(win32::Utf8FromWide(Item(id::eFolder).Text()));
    ftp::ConnectionOptions options;
    options.activeMode = win32::CheckBoxControl(handle(), id::cbActiveMode).Checked();
    options.tls = win32::CheckBoxControl(handle(), id::cbEncrypted).Checked();
    ++epoch_;
    link_ = Link::LoggingOn;
    const std::uint64_t epoch = epoch_;
    RunCommand([this, epoch, server, user, password, folder, options]() mutable {
        try {
            const ftp::ServerAddress address = ftp::ParseServerAddress(server);
            for (;;) {
                // Read here: a certificate trusted a moment ago counts.
                options.trustedFingerprint =
                    tasks_.RunAndWait([this] { return win32::Utf8FromWide(trustedCertificate_); });
                try {
                    client_.Connect(address.host, address.port, user, password, options);
                    break;
                } catch (const ftp::FtpCertificateError& error) {
                    if (cancel_ || !AskToTrust(error)) throw;
                }
            }
        } catch (const ftp::FtpCertificateError&) {
            return; // the user has read it and said no
        } catch (const std::exception& error) {
            if (!cancel_) ShowMessageAndWait(error.what());
            return;
        }
        PostForConnection(epoch, [this] {
            link_ = Link::Open;
            ShowLink();
        });
        try {
            client_.ChangeDir(folder);
            ListFolder(epoch);
        } catch (const std::exception& error) {
            if (!cancel_) ShowMessageAndWait(error.what());
        }
    });
}

void TFtpGroup::ListFolder(std::uint64_t epoch) {
    const std::vector<std::string> names = ftp::JpgNames(client_.NameList());
    if (cancel_) return;
    // Converted here, so the window's thread only fills the list.
    auto entries = std::make_shared<std::vector<std::wstring>>();
    entries->reserve(names.size());
    for (const std::string& name : names)
        entries->push_back(win32::WideFromUtf8(name));
    PostForConnection(epoch, [this, entries] { ServerList().Fill(*entries); });
}

void TFtpGroup::Disconnect() {
    if (commands_ > 0) {
        // The running command ends at its next network wait and drops the connection;
        // a command queued behind it never starts.
        EndCommands(CancelCommands());
    } else if (link_ == Link::Open) {
        // QUIT on the FTP thread; the group shows the closed connection at once.
        RunCommand([this] { client_.Quit(); });
    }
    ++epoch_;
    link_ = Link::Closed;
    ShowLink();
    ServerList().Clear();
    win32::ProgressBarControl(handle(), id::ftpbar).SetPosition(0);
}

void TFtpGroup::Disconnect1Click() {
    if (closing_ || link_ == Link::Closed) return;
    Disconnect();
}

void TFtpGroup::CancelForClose() {
    closing_ = true;
    EndCommands(CancelCommands());
}

void TFtpGroup::DisconnectIfConnected() {
    if (link_ != Link::Open) return;
    {
        std::lock_guard lock(mutex_);
        // No answer awaited: a closing program does not wait for a silent server.
        jobs_.push_back([this] { client_.Quit(false); });
    }
    wake_.notify_all();
}

// Transfers.

void TFtpGroup::Button17Click() {
    if (!CanStartCommand()) return;
    const std::wstring folder = host_.workFolder();
    const std::vector<std::wstring> entries = host_.workList();
    const std::uint64_t epoch = epoch_;
    RunCommand([this, epoch, folder, entries] {
        const int total = static_cast<int>(entries.size());
        ShowProgress(epoch, 0, total);
        int done = 0;
        for (const std::wstring& entry : entries) {
            if (cancel_ || !client_.Connected()) break;
            // A file that cannot be read or sent is skipped without a word; the
            // refreshed list shows what arrived.
            try {
                const std::string bytes = ReadWholeFile(folder + entry);
                const std::string name = win32::Utf8FromWide(entry);
                if (client_.Size(name) > 0) client_.Delete(name);
                client_.Store(name, bytes);
            } catch (const std::exception&) {
            }
            ShowProgress(epoch, ++done);
        }
        ShowProgress(epoch, 0);
        if (!cancel_ && client_.Connected()) ListFolder(epoch);
    });
}

void TFtpGroup::ListBox2DblClick() {
    if (!CanStartCommand()) return;
    const win32::ListBoxControl list = ServerList();
    const int focused = list.ItemIndex();
    if (focused < 0) return;
    const std::string name = win32::Utf8FromWide(list.Item(focused));
    const std::uint64_t epoch = epoch_;
    RunCommand([this, epoch, name] {
        try {
            const std::string bytes = ftp::DownloadPreview(client_, name);
            if (cancel_) return;
            auto picture = std::make_shared<Bitmap>(
                host_.decodePicture(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
            PostForConnection(epoch, [this, picture] { host_.showPicture(*picture); });
        } catch (...) {
            if (!cancel_) ReportToWindow(epoch, std::current_exception());
        }
    });
}

void TFtpGroup::Deletefiles2Click() {
    if (!CanStartCommand()) return;
    const win32::ListBoxControl list = ServerList();
    std::vector<std::wstring> names;
    const std::vector<int> selected = list.SelectedIndices();
    for (auto entry = selected.rbegin(); entry != selected.rend(); ++entry)
        names.push_back(list.Item(*entry));
    const std::uint64_t epoch = epoch_;
    RunCommand([this, epoch, names] {
        for (const std::wstring& entry : names) {
            if (cancel_) return;
            const std::string name = win32::Utf8FromWide(entry);
            try {
                if (client_.Size(name) > 0) client_.Delete(name);
            } catch (...) {
                if (!cancel_) ReportToWindow(epoch, std::current_exception());
                return;
            }
            if (cancel_) return;
            // By name: a command that ran before this one may have refilled the list.
            PostForConnection(epoch, [this, entry] {
                const win32::ListBoxControl shown = ServerList();
                for (int i = shown.Count() - 1; i >= 0; --i)
                    if (shown.Item(i) == entry) {
                        shown.Delete(i);
                        break;
                    }
            });
        }
    });
}

void TFtpGroup::Holdingfolder1Click() {
    DownloadFiles(0);
}
void TFtpGroup::Newfolder1Click() {
    DownloadFiles(1);
}

void TFtpGroup::DownloadFiles(int tag) {
    if (!CanStartCommand()) return;
    std::wstring target;
    if (tag == 1) {
        const auto folder = win32::BrowseForFolder(::GetAncestor(handle(), GA_ROOT),
                                                   L"Select folder for downloads");
        if (!folder) return;
        target = *folder + L"\\";
        if (!CanStartCommand()) return;
    } else {
        target = host_.workFolder();
    }
    const win32::ListBoxControl list = ServerList();
    std::vector<std::wstring> names;
    const std::vector<int> selected = list.SelectedIndices();
    for (auto entry = selected.rbegin(); entry != selected.rend(); ++entry)
        names.push_back(list.Item(*entry));
    const std::uint64_t epoch = epoch_;
    RunCommand([this, epoch, target, names] {
        ShowProgress(epoch, 0, static_cast<int>(names.size()));
        int done = 0;
        for (const std::wstring& entryName : names) {
            if (cancel_) break;
            const std::string name = win32::Utf8FromWide(entryName);
            try {
                // A listed name is used on disk only as a plain name inside the target.
                if (!ftp::IsPlainFileName(name))
                    throw std::runtime_error("Cannot download \"" + name +
                                             "\": not a plain file name.");
                if (client_.Size(name) > 0) RetrieveToFile(name, target + entryName);
            } catch (const std::exception& error) {
                if (cancel_) break;
                ShowMessageAndWait(error.what());
                // A lost connection ends the download with its one message, as it
                // ends an upload: every later file would only fail the same way.
                if (!client_.Connected()) break;
            }
            ShowProgress(epoch, ++done);
        }
        ShowProgress(epoch, 0);
    });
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
    // What needs a connection is greyed without one, by the same state as the buttons.
    const UINT whenOpen = link_ == Link::Open ? MF_ENABLED : MF_GRAYED;
    const UINT whenLinked = link_ != Link::Closed ? MF_ENABLED : MF_GRAYED;
    MenuHandle downloads(::CreatePopupMenu());
    ::AppendMenuW(downloads.get(), MF_STRING, id::Holdingfolder1, L"Holding folder");
    ::AppendMenuW(downloads.get(), MF_STRING, id::Newfolder1, L"New folder");
    MenuHandle menu(::CreatePopupMenu());
    ::AppendMenuW(menu.get(), MF_STRING | whenOpen, id::Deletefiles2, L"Delete files");
    // Once appended, the sub-menu belongs to the menu, which destroys both.
    if (::AppendMenuW(menu.get(), MF_POPUP | whenOpen, reinterpret_cast<UINT_PTR>(downloads.get()),
                      L"Download files"))
        downloads.release();
    ::AppendMenuW(menu.get(), MF_STRING | whenLinked, id::Disconnect1, L"Disconnect");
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
