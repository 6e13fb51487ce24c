// The FTP group driven through the real window against a real FTP server on loopback
// (pyftpdlib, started and stopped by each test, with a virtual user and a home folder
// the test prepares): connect, list, upload, download, delete, preview, the failures,
// and the profile file across restarts.
#include "pictoraft_session.h"

#include "pictoraft/ftp/stored_password.h"
#include "pictoraft/ftp/stream_scrambler.h"
#include "testing/folder_dialog.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <fstream>
#include <sstream>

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

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// pyftpdlib on 127.0.0.1 port 21 (the port the program uses), run as a Linux process
// from inside Wine. It ends when the stop file appears; the test waits until it has.
class FtpServer {
public:
    explicit FtpServer(const fs::path& folder, const std::string& oddFile = {}) : folder_(folder) {
        std::error_code ignored;
        fs::remove(folder_ / L"ready", ignored);
        fs::remove(folder_ / L"ready.error", ignored);
        fs::remove(folder_ / L"stop", ignored);
        const std::wstring command =
            L"start.exe /unix /usr/bin/python3 " + Wide(FTP_SERVER_SCRIPT) + L" " +
            Wide(UnixPath(folder_ / L"home")) + L" " + Wide(kUser) + L" " + Wide(kPassword) +
            L" 21 " + Wide(UnixPath(folder_ / L"ready")) + L" " +
            Wide(UnixPath(folder_ / L"stop")) + (oddFile.empty() ? L"" : L" " + Wide(oddFile));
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
    ~FtpServer() {
        WriteAll(folder_ / L"stop", "stop");
        WaitFor([&] { return !fs::exists(folder_ / L"ready"); }, 10s);
    }
    bool ready() const { return ready_; }
    std::string failure() const { return ReadAll(folder_ / L"ready.error"); }

private:
    bool Failed() const { return fs::exists(folder_ / L"ready.error"); }

    fs::path folder_;
    bool ready_ = false;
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

    ASSERT_TRUE(ftp.Connect());
    ASSERT_EQ(ftp.Caption(), L"Disconnect") << TakeMessage(ftp.Pid());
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
    EXPECT_NE(TakeMessage(ftp.Pid()).find(L"Connection refused"), std::wstring::npos);
    EXPECT_EQ(ftp.Caption(), L"Connect");
    EXPECT_TRUE(Answers(window));

    WritePhoto(folders.pics() / L"good.jpg", 200, 150, 4);
    WritePhoto(folders.pics() / L"drop.jpg", 200, 150, 5);
    // A name no Windows path may take from a listing: it would climb out of the folder.
    // Only the Linux side can make it.
    FtpServer server(folders.root, UnixPath(folders.pics()) + "/..\\escape.jpg");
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
    fs::create_directories(session.workFolder());
    // Two megabytes at 50 KB a second: the transfer runs for about forty seconds.
    WriteAll(folders.pics() / L"slow.jpg", std::string(2 << 20, '\x5A'));
    FtpServer server(folders.root);
    ASSERT_TRUE(server.ready()) << server.failure();

    HWND window = session.Start();
    ASSERT_TRUE(window);
    FtpGroupUi ftp(session);
    ftp.OpenSidePanel();
    ftp.Fill(L"127.0.0.1", Wide(kUser), Wide(kPassword), L"pics");
    ASSERT_TRUE(ftp.Connect());
    ASSERT_TRUE(WaitFor([&] { return ftp.Names().size() == 1; }));
    ftp.Select({L"slow.jpg"});
    SendMenuCommand(ftp.panel(), id::Holdingfolder1);
    const fs::path partial = session.workFolder() / L"slow.jpg.part";
    ASSERT_TRUE(WaitFor([&] { return fs::exists(partial) && fs::file_size(partial) > 0; }));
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

    HWND window = session.Start();
    ASSERT_TRUE(window);
    FtpGroupUi ftp(session);
    EXPECT_EQ(ComboEntries(ftp[id::ComboBox1]), (std::vector<std::wstring>{L"old"}));
    EXPECT_EQ(ReadText(ftp[id::eServer]), L"127.0.0.1");
    EXPECT_EQ(ReadText(ftp[id::eFolder]), L"pics");
    // The unscrambled password logs on.
    ASSERT_TRUE(ftp.Connect());
    ASSERT_EQ(ftp.Caption(), L"Disconnect") << TakeMessage(ftp.Pid());
    EXPECT_TRUE(WaitFor([&] { return ftp.Names() == std::vector<std::wstring>{L"p.jpg"}; }));
    Click(ftp[id::Button15]);
    ASSERT_TRUE(WaitFor([&] { return ftp.Caption() == L"Connect"; }));

    // A new profile after the first: saved, and the fields show the first profile again.
    ::SetWindowTextW(ftp[id::ComboBox1], L"zeta");
    ftp.Fill(L"localhost", L"anna", Wide(kPassword), L"");
    Click(ftp[id::Button16]);
    ASSERT_TRUE(WaitFor([&] { return ComboEntries(ftp[id::ComboBox1]).size() == 2; }));
    EXPECT_TRUE(WaitFor([&] { return ReadText(ftp[id::eServer]) == L"127.0.0.1"; }));
    EXPECT_EQ(ReadText(ftp[id::eFolder]), L"pics");
    EXPECT_EQ(session.Close(), 0);

    const std::string written = ReadAll(profiles);
    EXPECT_LT(written.find("[old]"), written.find("[zeta]"));
    const std::string zeta = written.substr(written.find("[zeta]"));
    EXPECT_NE(zeta.find("Server=localhost\r\nUsername=anna\r\nPassword=P:"), std::string::npos);
    EXPECT_NE(zeta.find("\r\nFolder=\r\n"), std::string::npos);
    EXPECT_EQ(zeta.find(kPassword), std::string::npos) << "a password written as typed";

    // The next run reads what this one wrote: the protected password logs on.
    window = session.Start();
    ASSERT_TRUE(window);
    FtpGroupUi again(session);
    EXPECT_EQ(ComboEntries(again[id::ComboBox1]), (std::vector<std::wstring>{L"old", L"zeta"}));
    SelectComboEntry(again[id::ComboBox1], 1);
    ASSERT_TRUE(WaitFor([&] { return ReadText(again[id::eServer]) == L"localhost"; }));
    EXPECT_EQ(ReadText(again[id::eFolder]), L"");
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

} // namespace
