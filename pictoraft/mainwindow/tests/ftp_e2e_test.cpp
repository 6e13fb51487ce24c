// The FTP group driven through the real window against a real FTP server on loopback
// (pyftpdlib, started and stopped by each test, with a virtual user and a home folder
// the test prepares): connect, list, upload, download, delete, preview, the failures,
// and the profile file across restarts.
#include "pictoraft/mainwindow/tests/pictoraft_session.h"

#include "pictoraft/sharing/stored_password.h"
#include "pictoraft/sharing/stream_scrambler.h"
#include "testing/folder_dialog.h"
#include "testing/screenshot.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <wincrypt.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>

namespace {

using namespace testing_ui;
using namespace pictoraft_e2e;

constexpr char kUser[] = "anna";
constexpr char kPassword[] = "secret";

std::string UnixPath(const fs::path& path) {
    using Convert = char*(CDECL*)(LPCWSTR);
    const auto convert = reinterpret_cast<Convert>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!convert) return {};
    char* unix = convert(path.c_str());
    if (!unix) return {};
    std::string text(unix);
    ::HeapFree(::GetProcessHeap(), 0, unix);
    return text;
}

std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A server script on 127.0.0.1 port 21 (the port the program uses), run as a Linux
// process from inside Wine. It writes the ready file once it listens (ready.error when it
// cannot) and ends when the stop file appears; the test waits until it has.
class ServerScript {
public:
    ServerScript(const ServerScript&) = delete;
    ServerScript& operator=(const ServerScript&) = delete;
    ~ServerScript() {
        WriteAll(folder_ / L"stop", "stop");
        WaitFor([&] { return !fs::exists(folder_ / L"ready"); }, 10s);
    }
    bool ready() const { return ready_; }
    std::string failure() const { return ReadAll(folder_ / L"ready.error"); }

protected:
    explicit ServerScript(const fs::path& folder) : folder_(folder) {
        std::error_code ignored;
        for (const wchar_t* name : {L"ready", L"ready.error", L"stop"})
            fs::remove(folder_ / name, ignored);
    }

    // The Linux path of one of the script's files in the folder.
    std::wstring File(const wchar_t* name) const { return Wide(UnixPath(folder_ / name)); }
    const fs::path& folder() const { return folder_; }

    // Runs python3 with `arguments` (the script first) and waits until it is ready.
    void Start(const std::wstring& arguments) {
        const std::wstring command = L"start.exe /unix /usr/bin/python3 " + arguments;
        std::vector<wchar_t> line(command.begin(), command.end());
        line.push_back(L'\0');
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                             nullptr, nullptr, &startup, &process)) {
            ::WaitForSingleObject(process.hProcess, 10000);
            ::CloseHandle(process.hThread);
            ::CloseHandle(process.hProcess);
        }
        ready_ =
            WaitFor([&] { return fs::exists(folder_ / L"ready") || Failed(); }, 20s) && !Failed();
    }

private:
    bool Failed() const { return fs::exists(folder_ / L"ready.error"); }

    fs::path folder_;
    bool ready_ = false;
};

struct FtpServerOptions {
    int port = 21;
    std::string oddFile;
    // The folder's subfolder for the server's certificate: TLS required when set.
    const wchar_t* tlsFolder = nullptr;
    // A relay before the server records what the control connections carried.
    bool capture = false;
};

// pyftpdlib serving the folder's "home" to the test's user; it logs the commands it
// receives (their verbs) in the folder.
class FtpServer : public ServerScript {
public:
    explicit FtpServer(const fs::path& folder, const FtpServerOptions& options = {})
        : ServerScript(folder) {
        std::error_code ignored;
        for (const wchar_t* name : {L"commands.log", L"captured"})
            fs::remove(folder / name, ignored);
        std::wstring arguments = Wide(FTP_SERVER_SCRIPT) + L" " + File(L"home") + L" " +
                                 Wide(kUser) + L" " + Wide(kPassword) + L" " +
                                 std::to_wstring(options.port) + L" " + File(L"ready") + L" " +
                                 File(L"stop");
        if (!options.oddFile.empty()) arguments += L" " + Wide(options.oddFile);
        arguments += L" --log " + File(L"commands.log");
        if (options.tlsFolder) arguments += L" --tls " + File(options.tlsFolder);
        if (options.capture) arguments += L" --capture " + File(L"captured");
        Start(arguments);
    }
    // The verbs received so far, one a line.
    std::string Commands() const { return ReadAll(folder() / L"commands.log"); }
    std::string Captured() const { return ReadAll(folder() / L"captured"); }
};

bool HasCommand(const std::string& log, const std::string& verb) {
    return ("\n" + log).find("\n" + verb + "\n") != std::string::npos;
}

// A root authority trusted by the system (the current user's root store) while the
// object lives.
class TrustedRoot {
public:
    explicit TrustedRoot(const std::string& der) {
        store_ = ::CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER,
                                 L"Root");
        if (store_)
            ::CertAddEncodedCertificateToStore(
                store_, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
                static_cast<DWORD>(der.size()), CERT_STORE_ADD_REPLACE_EXISTING, &certificate_);
    }
    ~TrustedRoot() {
        if (certificate_) ::CertDeleteCertificateFromStore(certificate_);
        if (store_) ::CertCloseStore(store_, 0);
    }
    TrustedRoot(const TrustedRoot&) = delete;
    TrustedRoot& operator=(const TrustedRoot&) = delete;
    explicit operator bool() const { return certificate_ != nullptr; }

private:
    HCERTSTORE store_ = nullptr;
    PCCERT_CONTEXT certificate_ = nullptr;
};

// The test's FTP world: a home folder for the server's user, a folder to download into.
struct FtpFolders {
    fs::path root;
    FtpFolders() {
        wchar_t temp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, temp);
        // One per run: what an interrupted run left behind is never in the way.
        root = fs::path(temp) / (L"pictoraft-ftp-" + std::to_wstring(::GetCurrentProcessId()));
        std::error_code ignored;
        fs::remove_all(root, ignored);
        fs::create_directories(home() / L"pics");
        fs::create_directories(downloads());
    }
    ~FtpFolders() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path home() const { return root / L"home"; }
    fs::path pics() const { return home() / L"pics"; }
    fs::path downloads() const { return root / L"downloads"; }
};

bool Answers(HWND window) {
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result) != 0;
}

// The FTP group's controls, found on their panel inside the side panel.
class FtpGroupUi {
public:
    explicit FtpGroupUi(PictoraftSession& session)
        : session_(session), panel_(FindControl(session.Control(id::Panel2), id::FtpPanel)) {}

    HWND panel() const { return panel_; }
    HWND operator[](int controlId) const { return FindControl(panel_, controlId); }

    void OpenSidePanel() const {
        ::PostMessageW(session_.window(), WM_COMMAND,
                       MAKEWPARAM(id::JvNetscapeSplitter1, STN_CLICKED),
                       reinterpret_cast<LPARAM>(session_.Control(id::JvNetscapeSplitter1)));
        WaitFor([&] { return IsVisible(panel_) && RectIn(panel_, session_.window()).right > 200; });
    }

    void Fill(const std::wstring& server, const std::wstring& user, const std::wstring& password,
              const std::wstring& folder) const {
        TypeText((*this)[id::eServer], server);
        TypeText((*this)[id::eUser], user);
        TypeText((*this)[id::Pwd], password);
        TypeText((*this)[id::eFolder], folder);
    }

    std::wstring Caption() const { return ReadText((*this)[id::Button15]); }
    std::vector<std::wstring> Names() const {
        std::vector<std::wstring> names = ListEntries((*this)[id::ListBox2]);
        std::sort(names.begin(), names.end());
        return names;
    }
    int IndexOf(const std::wstring& name) const {
        return pictoraft_e2e::IndexOf((*this)[id::ListBox2], name);
    }
    void Select(const std::vector<std::wstring>& names) const {
        std::vector<int> indices;
        for (const std::wstring& name : names)
            indices.push_back(IndexOf(name));
        SelectEntries((*this)[id::ListBox2], indices);
    }
    bool Connect() const {
        Click((*this)[id::Button15]);
        return WaitFor([&] { return Caption() == L"Disconnect" || MessageBoxShown(Pid()); });
    }
    DWORD Pid() const { return session_.program().id(); }

private:
    PictoraftSession& session_;
    HWND panel_;
};

// Answers the program's plain message box and returns its text.
std::wstring TakeMessage(DWORD processId) {
    const MessageBoxWindow box = WaitForMessageBox(processId, L"pictoraft");
    if (!box) return L"(no message box)";
    const std::wstring text = box.text;
    PressButton(box, IDOK);
    WaitFor([&] { return !::IsWindow(box.window) || !IsVisible(box.window); });
    return text;
}

bool ChooseInFolderDialog(DWORD processId, const fs::path& folder) {
    HWND dialog = WaitForFolderDialog(processId);
    if (!dialog || !SelectInFolderDialog(dialog, folder)) return false;
    Click(::GetDlgItem(dialog, IDOK));
    return WaitFor([&] { return !IsWindow(dialog) || !IsVisible(dialog); });
}

// Opens the group, logs on to the FtpServer in "pics" and waits until `names` names
// are listed.
bool ConnectToPics(const FtpGroupUi& ftp, std::size_t names) {
    ftp.OpenSidePanel();
    ftp.Fill(L"127.0.0.1", Wide(kUser), Wide(kPassword), L"pics");
    return ftp.Connect() && WaitFor([&] { return ftp.Names().size() == names; });
}

// Puts slow.jpg in the server's folder: two megabytes, which the server sends at 50 KB a
// second, so that a transfer runs for about forty seconds.
void WriteSlowFile(const FtpFolders& folders, const PictoraftSession& session) {
    fs::create_directories(session.workFolder());
    WriteAll(folders.pics() / L"slow.jpg", std::string(2 << 20, '\x5A'));
}

fs::path SlowPartial(const PictoraftSession& session) {
    return session.workFolder() / L"slow.jpg.part";
}

// Starts the program, logs on to the FtpServer and starts downloading slow.jpg into the
// work folder; returns the window once the partial file has bytes, null on the way.
HWND StartDownloadingSlowFile(PictoraftSession& session) {
    HWND window = session.Start();
    if (!window) return nullptr;
    FtpGroupUi ftp(session);
    if (!ConnectToPics(ftp, 1)) return nullptr;
    ftp.Select({L"slow.jpg"});
    SendMenuCommand(ftp.panel(), id::Holdingfolder1);
    const fs::path partial = SlowPartial(session);
    return WaitFor([&] { return fs::exists(partial) && fs::file_size(partial) > 0; }) ? window
                                                                                      : nullptr;
}

TEST(FtpGroup, ConnectListUploadDownloadDeleteAndPreviewOnARealServer) {
    FtpFolders folders;
    PictoraftSession session;
    // The server folder: a picture, names that are not ".jpg", and a stale copy of a
    // picture the upload replaces.
    WritePhoto(folders.pics() / L"A.JPG", 320, 240, 7);
    WriteAll(folders.pics() / L"b.jpeg", "not listed");
    WriteAll(folders.pics() / L"notes.txt", "not listed");
    WriteAll(folders.pics() / L"one.jpg", "stale copy");
    fs::create_directories(session.workFolder());
    for (auto [name, seed] : {std::pair{L"one.jpg", 1}, {L"two.jpg", 2}, {L"three.jpg", 3}})
        WritePhoto(session.workFolder() / name, 400, 300, seed);
    FtpServer server(folders.root);
    ASSERT_TRUE(server.ready()) << server.failure();

    HWND window = session.Start();
    ASSERT_TRUE(window);
    Click(session.Control(id::Button2)); // "Load all": the three pictures on the work list
    ASSERT_TRUE(WaitFor([&] { return ListEntries(session.Control(id::ListBox1)).size() == 3; }));
    FtpGroupUi ftp(session);
    ASSERT_TRUE(ftp.panel());
    ftp.OpenSidePanel();
    ftp.Fill(L"127.0.0.1", Wide(kUser), Wide(kPassword), L"pics");
    // Upload waits for a connection, greyed.
    EXPECT_FALSE(::IsWindowEnabled(ftp[id::Button17]));

    ASSERT_TRUE(ftp.Connect());
    ASSERT_EQ(ftp.Caption(), L"Disconnect") << TakeMessage(ftp.Pid());
    EXPECT_TRUE(::IsWindowEnabled(ftp[id::Button17]));
    ASSERT_TRUE(WaitFor([&] { return ftp.Names().size() == 2; }));
    EXPECT_EQ(ftp.Names(), (std::vector<std::wstring>{L"A.JPG", L"one.jpg"}));
    session.Screenshot("ftp-connected");

    // Upload: the stale copy is deleted and stored again; each name is listed once.
    Click(ftp[id::Button17]);
    ASSERT_TRUE(WaitFor([&] { return ftp.Names().size() == 4; }, 60s));
    EXPECT_EQ(ftp.Names(),
              (std::vector<std::wstring>{L"A.JPG", L"one.jpg", L"three.jpg", L"two.jpg"}));
    for (const wchar_t* name : {L"one.jpg", L"two.jpg", L"three.jpg"})
        EXPECT_EQ(ReadAll(folders.pics() / name), ReadAll(session.workFolder() / name))
            << fs::path(name).string();
    EXPECT_EQ(::SendMessageW(ftp[id::ftpbar], PBM_GETPOS, 0, 0), 0);
    EXPECT_FALSE(MessageBoxShown(ftp.Pid()));
    session.Screenshot("ftp-listing-after-upload");
    // Passive unless asked otherwise: the server never connects to the client.
    EXPECT_TRUE(HasCommand(server.Commands(), "EPSV")) << server.Commands();
    EXPECT_FALSE(HasCommand(server.Commands(), "PORT"));

    // Download two into another folder chosen in the browse dialog.
    ftp.Select({L"A.JPG", L"two.jpg"});
    SendMenuCommand(ftp.panel(), id::Newfolder1);
    ASSERT_TRUE(ChooseInFolderDialog(ftp.Pid(), folders.downloads()));
    ASSERT_TRUE(WaitFor([&] {
        return fs::exists(folders.downloads() / L"A.JPG") &&
               fs::exists(folders.downloads() / L"two.jpg") &&
               ::SendMessageW(ftp[id::ftpbar], PBM_GETPOS, 0, 0) == 0;
    }));
    ::Sleep(300);
    for (const wchar_t* name : {L"A.JPG", L"two.jpg"})
        EXPECT_EQ(ReadAll(folders.downloads() / name), ReadAll(folders.pics() / name))
            << fs::path(name).string();
    EXPECT_EQ(std::distance(fs::directory_iterator(folders.downloads()), fs::directory_iterator()),
              2);

    // Delete one on the server.
    ftp.Select({L"three.jpg"});
    SendMenuCommand(ftp.panel(), id::Deletefiles2);
    ASSERT_TRUE(WaitFor([&] { return ftp.IndexOf(L"three.jpg") < 0; }));
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(folders.pics() / L"three.jpg"); }));
    EXPECT_EQ(ftp.Names().size(), 3u);

    // Show one in the preview; nothing is written to disk.
    ftp.Select({L"A.JPG"});
    ::PostMessageW(ftp.panel(), WM_COMMAND, MAKEWPARAM(id::ListBox2, LBN_DBLCLK),
                   reinterpret_cast<LPARAM>(ftp[id::ListBox2]));
    EXPECT_TRUE(WaitFor([&] {
        return ReadText(session.Control(id::GroupBox1)) == L"Image size: 320 x 240 pixels";
    })) << ReadText(session.Control(id::GroupBox1)).c_str();
    EXPECT_FALSE(fs::exists(session.workFolder() / L"A.JPG"));

    // "Disconnect" in the menu: the caption and the list follow.
    SendMenuCommand(ftp.panel(), id::Disconnect1);
    EXPECT_TRUE(WaitFor([&] { return ftp.Caption() == L"Connect" && ftp.Names().empty(); }));
    EXPECT_FALSE(::IsWindowEnabled(ftp[id::Button17]));
    EXPECT_TRUE(Answers(window));
    EXPECT_EQ(session.Close(), 0);
}

TEST(FtpGroup, FailuresGiveTheirMessagesAndTheWindowKeepsAnswering) {
    FtpFolders folders;
    PictoraftSession session;
    HWND window = session.Start();
    ASSERT_TRUE(window);
    FtpGroupUi ftp(session);
    ftp.OpenSidePanel();

    // No server: the connection is refused.
    ftp.Fill(L"127.0.0.1", Wide(kUser), Wide(kPassword), L"pics");
    ASSERT_TRUE(ftp.Connect());
    const std::wstring refused = TakeMessage(ftp.Pid());
    EXPECT_NE(refused.find(L"Connection refused"), std::wstring::npos) << refused;
    EXPECT_EQ(
        refused.rfind(L"Cannot connect to 127.0.0.1, port 21: no FTP server answers there", 0), 0u)
        << refused;
    EXPECT_EQ(ftp.Caption(), L"Connect");
    EXPECT_TRUE(Answers(window));

    WritePhoto(folders.pics() / L"good.jpg", 200, 150, 4);
    WritePhoto(folders.pics() / L"drop.jpg", 200, 150, 5);
    // A name no Windows path may take from a listing: it would climb out of the folder.
    // Only the Linux side can make it.
    FtpServer server(folders.root, {21, UnixPath(folders.pics()) + "/..\\escape.jpg"});
    ASSERT_TRUE(server.ready()) << server.failure();

    // A wrong password: the server's refusal, the connection closed.
    TypeText(ftp[id::Pwd], L"wrong");
    ASSERT_TRUE(ftp.Connect());
    const std::wstring refusal = TakeMessage(ftp.Pid());
    EXPECT_NE(refusal.find(L"Authentication failed"), std::wstring::npos) << refusal.c_str();
    EXPECT_EQ(refusal.find(L"wrong"), std::wstring::npos);
    EXPECT_EQ(ftp.Caption(), L"Connect");

    // A folder that does not exist: the reply text, the connection kept, the list empty.
    TypeText(ftp[id::Pwd], Wide(kPassword));
    TypeText(ftp[id::eFolder], L"missing");
    ASSERT_TRUE(ftp.Connect());
    EXPECT_TRUE(WaitFor([&] { return MessageBoxShown(ftp.Pid()); }));
    EXPECT_NE(TakeMessage(ftp.Pid()).find(L"No such file or directory"), std::wstring::npos);
    EXPECT_EQ(ftp.Caption(), L"Disconnect");
    EXPECT_TRUE(ftp.Names().empty());
    Click(ftp[id::Button15]);
    ASSERT_TRUE(WaitFor([&] { return ftp.Caption() == L"Connect"; }));

    // A dropped data connection fails that file only, with its message; the unsafe name
    // is refused; the good file arrives.
    TypeText(ftp[id::eFolder], L"pics");
    ASSERT_TRUE(ftp.Connect());
    ASSERT_TRUE(WaitFor([&] { return ftp.Names().size() == 3; }));
    ftp.Select({L"..\\escape.jpg", L"drop.jpg", L"good.jpg"});
    SendMenuCommand(ftp.panel(), id::Holdingfolder1);
    std::vector<std::wstring> messages;
    for (int i = 0; i < 2; ++i) {
        messages.push_back(TakeMessage(ftp.Pid()));
        EXPECT_TRUE(Answers(window));
    }
    std::sort(messages.begin(), messages.end());
    EXPECT_NE(messages[0].find(L"not a plain file name"), std::wstring::npos)
        << messages[0].c_str();
    EXPECT_NE(messages[1].find(L"transfer aborted"), std::wstring::npos) << messages[1].c_str();
    EXPECT_TRUE(WaitFor([&] { return fs::exists(session.workFolder() / L"good.jpg"); }));
    EXPECT_EQ(ReadAll(session.workFolder() / L"good.jpg"), ReadAll(folders.pics() / L"good.jpg"));
    EXPECT_FALSE(fs::exists(session.workFolder() / L"drop.jpg"));
    EXPECT_FALSE(fs::exists(session.workFolder() / L"drop.jpg.part"));
    EXPECT_FALSE(fs::exists(session.workFolder().parent_path() / L"escape.jpg"));
    EXPECT_EQ(ftp.Caption(), L"Disconnect");
    EXPECT_TRUE(Answers(window));
    EXPECT_EQ(session.Close(), 0);
}

TEST(FtpGroup, DisconnectEndsARunningTransferAndTheWindowAnswersMeanwhile) {
    FtpFolders folders;
    PictoraftSession session;
    WriteSlowFile(folders, session);
    FtpServer server(folders.root);
    ASSERT_TRUE(server.ready()) << server.failure();

    HWND window = StartDownloadingSlowFile(session);
    ASSERT_TRUE(window);
    FtpGroupUi ftp(session);
    const fs::path partial = SlowPartial(session);
    EXPECT_TRUE(Answers(window));

    Click(ftp[id::Button15]);
    EXPECT_TRUE(WaitFor([&] { return ftp.Caption() == L"Connect" && ftp.Names().empty(); }, 5s));
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(partial); }, 5s));
    EXPECT_FALSE(fs::exists(session.workFolder() / L"slow.jpg"));
    ::Sleep(500);
    EXPECT_FALSE(MessageBoxShown(ftp.Pid()));

    // The next connection starts clean.
    ASSERT_TRUE(ftp.Connect());
    EXPECT_EQ(ftp.Caption(), L"Disconnect");
    EXPECT_TRUE(WaitFor([&] { return ftp.Names().size() == 1; }));

    // An empty work list uploads nothing, says nothing and lists the folder again.
    Click(ftp[id::Button17]);
    ::Sleep(1000);
    EXPECT_FALSE(MessageBoxShown(ftp.Pid()));
    EXPECT_EQ(ftp.Names(), std::vector<std::wstring>{L"slow.jpg"});
    EXPECT_EQ(::SendMessageW(ftp[id::ftpbar], PBM_GETPOS, 0, 0), 0);

    // The group's hints reach the status bar like the window's own.
    RECT button{};
    ::GetWindowRect(ftp[id::Button15], &button);
    EXPECT_TRUE(WaitFor(
        [&] {
            ::SetCursorPos(0, 0);
            ::Sleep(50);
            ::SetCursorPos((button.left + button.right) / 2, (button.top + button.bottom) / 2);
            ::Sleep(100);
            return StatusPartText(session.Control(id::StatusBar1), 0) ==
                   L"Connect /Disconnect from FTP server";
        },
        5s));
    EXPECT_EQ(session.Close(), 0);
}

TEST(FtpGroup, ProfilesSurviveARestartKeepPasswordsProtectedAndReadTheOlderForm) {
    FtpFolders folders;
    PictoraftSession session;
    const fs::path profiles = session.root() / L"program" / L"pictoraft.dat";
    // A file written by the older program: its password scrambled.
    WriteAll(profiles, "[old]\r\nServer=127.0.0.1\r\nUsername=anna\r\nPassword=" +
                           pictoraft::ftp::StoreScrambledPassword(
                               kPassword, pictoraft::ftp::kDefaultScramblerKey) +
                           "\r\nFolder=pics\r\n");
    WritePhoto(folders.pics() / L"p.jpg", 100, 80, 1);
    FtpServer server(folders.root);
    ASSERT_TRUE(server.ready()) << server.failure();
    const std::string older = ReadAll(profiles);

    HWND window = session.Start();
    ASSERT_TRUE(window);
    FtpGroupUi ftp(session);
    EXPECT_EQ(ComboEntries(ftp[id::ComboBox1]), (std::vector<std::wstring>{L"old"}));
    EXPECT_EQ(ReadText(ftp[id::eServer]), L"127.0.0.1");
    EXPECT_EQ(ReadText(ftp[id::eFolder]), L"pics");
    // Written before the options existed: passive and unencrypted.
    EXPECT_FALSE(IsChecked(ftp[id::cbActiveMode]));
    EXPECT_FALSE(IsChecked(ftp[id::cbEncrypted]));
    // The unscrambled password logs on.
    ASSERT_TRUE(ftp.Connect());
    ASSERT_EQ(ftp.Caption(), L"Disconnect") << TakeMessage(ftp.Pid());
    EXPECT_TRUE(WaitFor([&] { return ftp.Names() == std::vector<std::wstring>{L"p.jpg"}; }));
    EXPECT_TRUE(HasCommand(server.Commands(), "EPSV"));
    Click(ftp[id::Button15]);
    ASSERT_TRUE(WaitFor([&] { return ftp.Caption() == L"Connect"; }));
    // Reading and using it changed nothing in the file.
    EXPECT_EQ(ReadAll(profiles), older);

    // A new profile after the first: saved, and the fields show the first profile again.
    ::SetWindowTextW(ftp[id::ComboBox1], L"zeta");
    ftp.Fill(L"localhost:21", L"anna", Wide(kPassword), L"");
    Click(ftp[id::cbActiveMode]);
    Click(ftp[id::Button16]);
    ASSERT_TRUE(WaitFor([&] { return ComboEntries(ftp[id::ComboBox1]).size() == 2; }));
    EXPECT_TRUE(WaitFor([&] { return ReadText(ftp[id::eServer]) == L"127.0.0.1"; }));
    EXPECT_EQ(ReadText(ftp[id::eFolder]), L"pics");
    EXPECT_EQ(session.Close(), 0);

    const std::string written = ReadAll(profiles);
    EXPECT_LT(written.find("[old]"), written.find("[zeta]"));
    const std::string zeta = written.substr(written.find("[zeta]"));
    EXPECT_NE(zeta.find("Server=localhost:21\r\nUsername=anna\r\nPassword=P:"), std::string::npos);
    EXPECT_NE(zeta.find("\r\nFolder=\r\nActiveMode=1\r\nEncrypted=0\r\nTrustedCertificate=\r\n"),
              std::string::npos)
        << zeta;
    EXPECT_EQ(zeta.find(kPassword), std::string::npos) << "a password written as typed";

    // The next run reads what this one wrote: the protected password logs on.
    window = session.Start();
    ASSERT_TRUE(window);
    FtpGroupUi again(session);
    EXPECT_EQ(ComboEntries(again[id::ComboBox1]), (std::vector<std::wstring>{L"old", L"zeta"}));
    SelectComboEntry(again[id::ComboBox1], 1);
    ASSERT_TRUE(WaitFor([&] { return ReadText(again[id::eServer]) == L"localhost:21"; }));
    EXPECT_EQ(ReadText(again[id::eFolder]), L"");
    EXPECT_TRUE(IsChecked(again[id::cbActiveMode]));
    ASSERT_TRUE(again.Connect());
    EXPECT_EQ(again.Caption(), L"Disconnect") << TakeMessage(again.Pid());
    Click(again[id::Button15]);
    ASSERT_TRUE(WaitFor([&] { return again.Caption() == L"Connect"; }));

    // Deleting zeta leaves old; deleting old too leaves the fields as they were.
    ::SetWindowTextW(again[id::ComboBox1], L"zeta");
    Click(again[id::Button18]);
    ASSERT_TRUE(WaitFor([&] { return ComboEntries(again[id::ComboBox1]).size() == 1; }));
    ::SetWindowTextW(again[id::ComboBox1], L"old");
    Click(again[id::Button18]);
    ASSERT_TRUE(WaitFor([&] { return ComboEntries(again[id::ComboBox1]).empty(); }));
    EXPECT_EQ(ReadText(again[id::eServer]), L"127.0.0.1");

    // A profile file that cannot be written: the standard error box names it.
    fs::remove(profiles);
    fs::create_directories(profiles);
    ::SetWindowTextW(again[id::ComboBox1], L"new");
    Click(again[id::Button16]);
    const std::wstring error = TakeMessage(again.Pid());
    EXPECT_NE(error.find(L"Unable to write to "), std::wstring::npos) << error.c_str();
    EXPECT_NE(error.find(L"pictoraft.dat"), std::wstring::npos) << error.c_str();
    EXPECT_TRUE(Answers(session.window()));
    EXPECT_EQ(session.Close(), 0);
}

// Connected to a server folder holding A.JPG, with one.jpg on the work list: uploads
// one.jpg and downloads A.JPG, each arriving byte for byte.
void UploadOneAndDownloadA(FtpGroupUi& ftp, const FtpFolders& folders, PictoraftSession& session) {
    ASSERT_TRUE(WaitFor([&] { return ftp.Names() == std::vector<std::wstring>{L"A.JPG"}; }));
    Click(ftp[id::Button17]);
    ASSERT_TRUE(WaitFor([&] { return ftp.Names().size() == 2; }, 60s));
    EXPECT_EQ(ReadAll(folders.pics() / L"one.jpg"), ReadAll(session.workFolder() / L"one.jpg"));
    ftp.Select({L"A.JPG"});
    SendMenuCommand(ftp.panel(), id::Holdingfolder1);
    ASSERT_TRUE(WaitFor([&] { return fs::exists(session.workFolder() / L"A.JPG"); }));
    ::Sleep(300);
    EXPECT_EQ(ReadAll(session.workFolder() / L"A.JPG"), ReadAll(folders.pics() / L"A.JPG"));
}

// Active mode when the profile asks for it, on a server at a port of its own typed after
// the host.
TEST(FtpGroup, ActiveModeStillWorksAndThePortComesFromTheServerBox) {
    FtpFolders folders;
    PictoraftSession session;
    WritePhoto(folders.pics() / L"A.JPG", 320, 240, 7);
    fs::create_directories(session.workFolder());
    WritePhoto(session.workFolder() / L"one.jpg", 400, 300, 1);
    FtpServer server(folders.root, {2121, {}, nullptr, false});
    ASSERT_TRUE(server.ready()) << server.failure();

    ASSERT_TRUE(session.Start());
    Click(session.Control(id::Button2));
    ASSERT_TRUE(WaitFor([&] { return ListEntries(session.Control(id::ListBox1)).size() == 1; }));
    FtpGroupUi ftp(session);
    ftp.OpenSidePanel();
    ftp.Fill(L"127.0.0.1:2121", Wide(kUser), Wide(kPassword), L"pics");
    Click(ftp[id::cbActiveMode]);
    Click(ftp[id::cbEncrypted]);
    session.Screenshot("ftp-options");
    Click(ftp[id::cbEncrypted]);
    ASSERT_TRUE(ftp.Connect());
    ASSERT_EQ(ftp.Caption(), L"Disconnect") << TakeMessage(ftp.Pid());
    ASSERT_NO_FATAL_FAILURE(UploadOneAndDownloadA(ftp, folders, session));
    ftp.Select({L"one.jpg"});
    SendMenuCommand(ftp.panel(), id::Deletefiles2);
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(folders.pics() / L"one.jpg"); }));
    const std::string commands = server.Commands();
    EXPECT_TRUE(HasCommand(commands, "PORT")) << commands;
    EXPECT_FALSE(HasCommand(commands, "EPSV") || HasCommand(commands, "PASV")) << commands;
    EXPECT_FALSE(MessageBoxShown(ftp.Pid()));

    // A port that is no number is refused before any connection, with what is wrong.
    Click(ftp[id::Button15]);
    ASSERT_TRUE(WaitFor([&] { return ftp.Caption() == L"Connect"; }));
    TypeText(ftp[id::eServer], L"127.0.0.1:21x");
    ASSERT_TRUE(ftp.Connect());
    const std::wstring refused = TakeMessage(ftp.Pid());
    EXPECT_NE(refused.find(L"has no valid port"), std::wstring::npos) << refused.c_str();
    EXPECT_EQ(session.Close(), 0);
}

fs::path CertificateFolder(const FtpFolders& folders) {
    return folders.root / L"certs";
}

std::wstring Fingerprint(const FtpFolders& folders) {
    return Wide(ReadAll(CertificateFolder(folders) / L"fingerprint"));
}

// With a certificate the system trusts, everything works encrypted, and what reached
// the server's control socket never holds the password or any command in the clear
// after AUTH TLS.
TEST(FtpGroup, EncryptedConnectionsWorkAndNeverCarryThePasswordInTheClear) {
    FtpFolders folders;
    PictoraftSession session;
    WritePhoto(folders.pics() / L"A.JPG", 320, 240, 7);
    fs::create_directories(session.workFolder());
    WritePhoto(session.workFolder() / L"one.jpg", 400, 300, 1);
    FtpServer server(folders.root, {21, {}, L"certs", true});
    ASSERT_TRUE(server.ready()) << server.failure();
    const TrustedRoot root(ReadAll(CertificateFolder(folders) / L"root.der"));
    ASSERT_TRUE(root);

    ASSERT_TRUE(session.Start());
    Click(session.Control(id::Button2));
    ASSERT_TRUE(WaitFor([&] { return ListEntries(session.Control(id::ListBox1)).size() == 1; }));
    FtpGroupUi ftp(session);
    ftp.OpenSidePanel();
    ftp.Fill(L"localhost", Wide(kUser), Wide(kPassword), L"pics");
    Click(ftp[id::cbEncrypted]);
    ASSERT_TRUE(ftp.Connect());
    ASSERT_EQ(ftp.Caption(), L"Disconnect") << TakeMessage(ftp.Pid());
    ASSERT_NO_FATAL_FAILURE(UploadOneAndDownloadA(ftp, folders, session));
    EXPECT_FALSE(MessageBoxShown(ftp.Pid()));
    Click(ftp[id::Button15]);
    ASSERT_TRUE(WaitFor([&] { return ftp.Caption() == L"Connect"; }));
    EXPECT_EQ(session.Close(), 0);

    const std::string captured = server.Captured();
    EXPECT_EQ(captured.rfind("AUTH TLS\r\n", 0), 0u) << captured.substr(0, 40);
    EXPECT_GT(captured.size(), 200u);
    for (const char* clear : {kPassword, "USER", "PASS", "STOR", "RETR"})
        EXPECT_EQ(captured.find(clear), std::string::npos) << clear;
    const std::string commands = server.Commands();
    for (const char* verb : {"AUTH", "PBSZ", "PROT", "PASS", "STOR", "RETR"})
        EXPECT_TRUE(HasCommand(commands, verb)) << verb << "\n" << commands;
}

// A certificate the system does not trust: its facts and a question. No leaves the
// connection closed; yes trusts that certificate for the profile; another certificate
// is asked about again.
TEST(FtpGroup, AnUntrustedCertificateIsShownTrustedOnRequestAndAskedAgainWhenItChanges) {
    FtpFolders folders;
    PictoraftSession session;
    WritePhoto(folders.pics() / L"A.JPG", 320, 240, 7);
    const fs::path profiles = session.root() / L"program" / L"pictoraft.dat";
    std::optional<FtpServer> server(std::in_place, folders.root,
                                    FtpServerOptions{21, {}, L"certs"});
    ASSERT_TRUE(server->ready()) << server->failure();
    const std::wstring first = Fingerprint(folders);
    ASSERT_EQ(first.size(), 95u) << first.c_str();

    ASSERT_TRUE(session.Start());
    FtpGroupUi ftp(session);
    ftp.OpenSidePanel();
    ::SetWindowTextW(ftp[id::ComboBox1], L"secure");
    ftp.Fill(L"127.0.0.1", Wide(kUser), Wide(kPassword), L"pics");
    Click(ftp[id::cbEncrypted]);
    Click(ftp[id::Button16]);
    ASSERT_TRUE(WaitFor([&] { return ComboEntries(ftp[id::ComboBox1]).size() == 1; }));

    const auto ask = [&] {
        Click(ftp[id::Button15]);
        return WaitForMessageBox(ftp.Pid(), L"pictoraft", 30s);
    };
    MessageBoxWindow box = ask();
    ASSERT_TRUE(box);
    for (const std::wstring& part : std::vector<std::wstring>{
             L"The certificate of 127.0.0.1 is not trusted: it ",
             L"Subject: CN=localhost, O=Test Server", L"Issuer: CN=Pictoraft Test Root",
             L"SHA-256 fingerprint:\r\n" + first.substr(0, 47) + L"\r\n" + first.substr(48),
             L"Trust this certificate for this profile"})
        EXPECT_NE(box.text.find(part), std::wstring::npos) << box.text.c_str();
    // Once the box has painted itself.
    ::Sleep(500);
    ::RedrawWindow(box.window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::Sleep(300);
    SaveWindowScreenshot(box.window, fs::path(PICTORAFT_SCREENSHOTS) / "ftp-certificate.png");
    PressButton(box, IDNO);
    EXPECT_TRUE(WaitFor([&] { return ftp.Caption() == L"Connect"; }));
    ::Sleep(500);
    EXPECT_FALSE(MessageBoxShown(ftp.Pid()));
    EXPECT_FALSE(HasCommand(server->Commands(), "USER"));

    box = ask();
    ASSERT_TRUE(box);
    PressButton(box, IDYES);
    ASSERT_TRUE(
        WaitFor([&] { return ftp.Caption() == L"Disconnect" || MessageBoxShown(ftp.Pid()); }));
    ASSERT_EQ(ftp.Caption(), L"Disconnect") << TakeMessage(ftp.Pid());
    EXPECT_TRUE(WaitFor([&] { return ftp.Names() == std::vector<std::wstring>{L"A.JPG"}; }));
    EXPECT_NE(ReadAll(profiles).find("TrustedCertificate=" +
                                     ReadAll(CertificateFolder(folders) / L"fingerprint")),
              std::string::npos);
    Click(ftp[id::Button15]);
    ASSERT_TRUE(WaitFor([&] { return ftp.Caption() == L"Connect"; }));
    // Trusted now: the next connection asks nothing.
    ASSERT_TRUE(ftp.Connect());
    ASSERT_EQ(ftp.Caption(), L"Disconnect") << TakeMessage(ftp.Pid());
    Click(ftp[id::Button15]);
    ASSERT_TRUE(WaitFor([&] { return ftp.Caption() == L"Connect"; }));

    // The server gets another certificate: asked again, with its own fingerprint.
    server.reset();
    fs::remove_all(CertificateFolder(folders));
    server.emplace(folders.root, FtpServerOptions{21, {}, L"certs"});
    ASSERT_TRUE(server->ready()) << server->failure();
    const std::wstring second = Fingerprint(folders);
    ASSERT_NE(second, first);
    box = ask();
    ASSERT_TRUE(box);
    EXPECT_NE(box.text.find(second.substr(0, 47) + L"\r\n" + second.substr(48)), std::wstring::npos)
        << box.text.c_str();
    PressButton(box, IDNO);
    EXPECT_TRUE(WaitFor([&] { return ftp.Caption() == L"Connect"; }));
    EXPECT_EQ(session.Close(), 0);
}

// A server without TLS when the profile asks for it: no log-on in the clear.
TEST(FtpGroup, AServerWithoutEncryptionIsNeverSentThePassword) {
    FtpFolders folders;
    PictoraftSession session;
    FtpServer server(folders.root, {21, {}, nullptr, true});
    ASSERT_TRUE(server.ready()) << server.failure();
    ASSERT_TRUE(session.Start());
    FtpGroupUi ftp(session);
    ftp.OpenSidePanel();
    ftp.Fill(L"127.0.0.1", Wide(kUser), Wide(kPassword), L"pics");
    Click(ftp[id::cbEncrypted]);
    ASSERT_TRUE(ftp.Connect());
    const std::wstring message = TakeMessage(ftp.Pid());
    EXPECT_NE(message.find(L"127.0.0.1 offers no encryption"), std::wstring::npos)
        << message.c_str();
    EXPECT_EQ(ftp.Caption(), L"Connect");
    EXPECT_EQ(session.Close(), 0);
    EXPECT_EQ(server.Captured().find(kPassword), std::string::npos);
}

// The scripted listing server (listing_server.py): `mode` and `count` choose what it
// lists; it marks a listing begun and a data connection closed with files of its own.
class ListingServer : public ServerScript {
public:
    ListingServer(const fs::path& folder, const std::string& mode, int count)
        : ServerScript(folder) {
        std::error_code ignored;
        for (const wchar_t* name : {L"ready.listing", L"ready.closed"})
            fs::remove(folder / name, ignored);
        Start(Wide(LISTING_SERVER_SCRIPT) + L" 21 " + File(L"ready") + L" " + File(L"stop") + L" " +
              Wide(mode) + L" " + std::to_wstring(count));
    }
    bool listing() const { return fs::exists(folder() / L"ready.listing"); }
    bool dataClosed() const { return fs::exists(folder() / L"ready.closed"); }
};

int ListCount(HWND listBox) {
    DWORD_PTR count = 0;
    if (!::SendMessageTimeoutW(listBox, LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 2000, &count))
        return -1;
    return static_cast<int>(count);
}

TEST(FtpGroup, DisconnectDuringAListingEndsItAndClosesItsConnection) {
    FtpFolders folders;
    PictoraftSession session;
    ListingServer server(folders.root, "trickle", 0);
    ASSERT_TRUE(server.ready()) << server.failure();
    HWND window = session.Start();
    ASSERT_TRUE(window);
    FtpGroupUi ftp(session);
    ftp.OpenSidePanel();
    ftp.Fill(L"127.0.0.1", L"anyone", L"anything", L"pics");
    ASSERT_TRUE(ftp.Connect());
    ASSERT_TRUE(WaitFor([&] { return server.listing(); }));
    ::Sleep(300);
    EXPECT_TRUE(Answers(window));
    // The listing never ends by itself; "Disconnect" ends it and drops its sockets.
    Click(ftp[id::Button15]);
    EXPECT_TRUE(WaitFor([&] { return ftp.Caption() == L"Connect" && ftp.Names().empty(); }, 2s));
    EXPECT_TRUE(WaitFor([&] { return server.dataClosed(); }, 5s));
    ::Sleep(500);
    EXPECT_FALSE(MessageBoxShown(ftp.Pid()));
    EXPECT_TRUE(ftp.Names().empty());
    EXPECT_TRUE(Answers(window));
    EXPECT_EQ(session.Close(), 0);
}

TEST(FtpGroup, AListingOfAHundredThousandNamesNeverBlocksTheWindow) {
    constexpr int kNames = 100000;
    FtpFolders folders;
    PictoraftSession session;
    ListingServer server(folders.root, "many", kNames);
    ASSERT_TRUE(server.ready()) << server.failure();
    HWND window = session.Start();
    ASSERT_TRUE(window);
    FtpGroupUi ftp(session);
    ftp.OpenSidePanel();
    ftp.Fill(L"127.0.0.1", L"anyone", L"anything", L"pics");
    const auto start = std::chrono::steady_clock::now();
    Click(ftp[id::Button15]);
    // The window answers every look (within two seconds) while the names arrive.
    bool answered = true;
    const bool filled = WaitFor(
        [&] {
            answered = answered && Answers(window);
            return ListCount(ftp[id::ListBox2]) == kNames;
        },
        120s);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    std::printf("a listing of %d names was in the list after %lld ms\n", kNames,
                static_cast<long long>(took.count()));
    EXPECT_TRUE(filled);
    EXPECT_TRUE(answered);
    EXPECT_EQ(ftp.Caption(), L"Disconnect");
    // Looked up in the program (the system carries the text across): reading a hundred
    // thousand entries one by one across processes would take minutes.
    DWORD_PTR found = 0;
    EXPECT_TRUE(::SendMessageTimeoutW(
        ftp[id::ListBox2], LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
        reinterpret_cast<LPARAM>(L"picture-099999.jpg"), SMTO_ABORTIFHUNG, 10000, &found));
    EXPECT_EQ(static_cast<int>(found), kNames - 1);
    EXPECT_EQ(session.Close(), 0);
}

TEST(FtpGroup, ADownloadStopsAtTheFirstLostConnectionWithOneMessage) {
    FtpFolders folders;
    PictoraftSession session;
    fs::create_directories(session.workFolder());
    // Two megabytes at 50 KB a second each: the server goes while the first one runs.
    for (int i = 1; i <= 4; ++i)
        WriteAll(folders.pics() / (L"slow" + std::to_wstring(i) + L".jpg"),
                 std::string(2 << 20, '\x5A'));
    std::optional<FtpServer> server(std::in_place, folders.root);
    ASSERT_TRUE(server->ready()) << server->failure();
    HWND window = session.Start();
    ASSERT_TRUE(window);
    FtpGroupUi ftp(session);
    ASSERT_TRUE(ConnectToPics(ftp, 4));
    ftp.Select({L"slow1.jpg", L"slow2.jpg", L"slow3.jpg", L"slow4.jpg"});
    SendMenuCommand(ftp.panel(), id::Holdingfolder1);
    ASSERT_TRUE(WaitFor([&] {
        for (const auto& entry : fs::directory_iterator(session.workFolder()))
            if (entry.path().extension() == L".part") return true;
        return false;
    }));
    server.reset(); // the connection drops
    const std::wstring message = TakeMessage(ftp.Pid());
    EXPECT_NE(message, L"(no message box)");
    // It names the server and says what happened.
    EXPECT_NE(message.find(L"127.0.0.1"), std::wstring::npos) << message.c_str();
    // No second message for the files still to come.
    ::Sleep(2000);
    EXPECT_FALSE(MessageBoxShown(ftp.Pid())) << message.c_str();
    EXPECT_TRUE(Answers(window));
    for (const auto& entry : fs::directory_iterator(session.workFolder()))
        ADD_FAILURE() << "left in the work folder: " << entry.path();
    EXPECT_EQ(session.Close(), 0);
}

TEST(FtpGroup, ClosingDuringATransferEndsTheProgramAndLeavesNoPartialFile) {
    FtpFolders folders;
    PictoraftSession session;
    WriteSlowFile(folders, session);
    FtpServer server(folders.root);
    ASSERT_TRUE(server.ready()) << server.failure();
    HWND window = StartDownloadingSlowFile(session);
    ASSERT_TRUE(window);
    const fs::path partial = SlowPartial(session);

    const auto closing = std::chrono::steady_clock::now();
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(session.program().WaitForExit(15s), 0);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - closing);
    std::printf("closing during a transfer took %lld ms\n", static_cast<long long>(took.count()));
    EXPECT_LT(took, 2s);
    EXPECT_FALSE(fs::exists(partial));
    EXPECT_FALSE(fs::exists(session.workFolder() / L"slow.jpg"));
    EXPECT_TRUE(fs::exists(session.settingsFile()));
}

} // namespace
