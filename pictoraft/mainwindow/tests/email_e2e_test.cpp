// "SEND to email client" against a recording mail library: what the program hands the
// e-mail program (flags, parent, body, attachments), titles stamped first, and every
// failure the user can meet.
//
// The program loads the mail library from the system folder only, so the recorder is
// put there for the test (Wine's own file is set aside and put back afterwards), and
// Wine is told to prefer the file on disk for this program: a load-order override in
// the prefix's registry for pictoraft.exe alone, removed afterwards. (WINEDLLOVERRIDES
// in the started program's environment is not read: Wine takes it from the Linux
// environment Wine itself started with.) Wine's built-in library would report success
// and record nothing.
//
// Without a mail library the message goes out as a draft file for the system's ".eml"
// program: the tests register a recording one in the prefix's registry and read the
// draft back with Python's own MIME parser.
#include "pictoraft/mainwindow/tests/pictoraft_session.h"

#include <gtest/gtest.h>

#include <mapi.h>
#include <shlwapi.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {

using namespace testing_ui;
using namespace pictoraft_e2e;

constexpr char kBody[] =
    "\\r\\n\\r\\n\\r\\n\\r\\n\\r\\nImage files re-sized, re-named and attached with "
    "pictoraft.\\r\\nGet your FREEWARE copy from http://www.pictoraft.example/\\r\\n";

constexpr wchar_t kProgramDefaults[] = L"Software\\Wine\\AppDefaults\\pictoraft.exe";
// The body as the draft holds it.
constexpr char kBodyText[] =
    "\r\n\r\n\r\n\r\n\r\nImage files re-sized, re-named and attached with "
    "pictoraft.\r\nGet your FREEWARE copy from http://www.pictoraft.example/\r\n";
constexpr wchar_t kEmlType[] = L".eml";
constexpr wchar_t kEmlRecorderClass[] = L"PictoraftTest.EmlRecorder";

// What the recorder received: key=value lines, attachments in order.
struct Record {
    std::map<std::string, std::string> values;
    std::vector<std::string> attachments;
};

Record ReadRecord(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    Record record;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "attachment")
            record.attachments.push_back(value);
        else
            record.values[key] = value;
    }
    return record;
}

std::string Utf8(const std::wstring& text) {
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(size > 0 ? size - 1 : 0, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

std::wstring Wide(const std::string& utf8) {
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring text(size > 0 ? size - 1 : 0, L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, text.data(), size);
    return text;
}

// The Linux path of a file, for a Linux program started from here.
std::wstring UnixPath(const fs::path& path) {
    using Convert = char*(CDECL*)(LPCWSTR);
    const auto convert = reinterpret_cast<Convert>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* unix = convert ? convert(path.c_str()) : nullptr;
    if (!unix) return {};
    const std::wstring text = Wide(unix);
    ::HeapFree(::GetProcessHeap(), 0, unix);
    return text;
}

fs::path TemporaryFolder() {
    wchar_t folder[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, folder);
    return folder;
}

// The program's drafts (and partial drafts) in the temporary folder.
std::vector<fs::path> Drafts() {
    std::vector<fs::path> drafts;
    for (const auto& entry : fs::directory_iterator(TemporaryFolder()))
        if (entry.path().filename().wstring().starts_with(L"pictoraft message"))
            drafts.push_back(entry.path());
    return drafts;
}

// A draft as Python's MIME parser reads it (explode_mail_draft.py).
struct ParsedDraft {
    std::string error, unsent, body, names, typeNames;
    std::vector<std::vector<std::uint8_t>> attachments;
};

ParsedDraft ParseWithPython(const fs::path& draft, const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::wstring command = L"start.exe /unix /usr/bin/python3 \"" +
                                 std::wstring(EXPLODE_MAIL_DRAFT) + L"\" \"" + UnixPath(draft) +
                                 L"\" \"" + UnixPath(folder) + L"\"";
    std::vector<wchar_t> line(command.begin(), command.end());
    line.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                         nullptr, &startup, &process)) {
        ::WaitForSingleObject(process.hProcess, 10000);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    ParsedDraft parsed;
    if (!WaitFor([&] { return fs::exists(folder / L"done"); }, 20s)) {
        parsed.error = "Python did not finish";
        return parsed;
    }
    parsed.error = ReadAll(folder / L"error");
    parsed.unsent = ReadAll(folder / L"unsent");
    parsed.body = ReadAll(folder / L"body");
    parsed.names = ReadAll(folder / L"names");
    parsed.typeNames = ReadAll(folder / L"type-names");
    for (int i = 0; fs::exists(folder / (L"attachment-" + std::to_wstring(i))); ++i)
        parsed.attachments.push_back(DiskBytes(folder / (L"attachment-" + std::to_wstring(i))));
    return parsed;
}

// A visible window of another program whose caption names `folder` (the system's file
// browser showing it).
HWND FolderWindow(const fs::path& folder, DWORD programId) {
    struct Search {
        std::wstring name;
        DWORD programId;
        HWND found;
    } search{folder.filename().wstring(), programId, nullptr};
    if (search.name.empty()) search.name = folder.parent_path().filename().wstring();
    ::EnumWindows(
        [](HWND window, LPARAM data) {
            auto& search = *reinterpret_cast<Search*>(data);
            DWORD process = 0;
            ::GetWindowThreadProcessId(window, &process);
            if (process != search.programId && ::IsWindowVisible(window) &&
                ReadText(window).find(search.name) != std::wstring::npos) {
                search.found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool EmlHasAProgram() {
    wchar_t command[2048] = {};
    DWORD length = ARRAYSIZE(command);
    return ::AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_COMMAND, kEmlType, L"open",
                               command, &length) == S_OK;
}

std::string Escaped(const std::string& text) {
    std::string escaped;
    for (char c : text)
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return escaped;
}

class EmailHandOff : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t system[MAX_PATH] = {};
        ::GetSystemDirectoryW(system, MAX_PATH);
        library_ = fs::path(system) / L"mapi32.dll";
        setAside_ = fs::path(system) / L"mapi32.dll.wine";
        if (fs::exists(library_) && !fs::exists(setAside_)) fs::rename(library_, setAside_);
        fs::copy_file(RECORDING_MAPI32, library_, fs::copy_options::overwrite_existing);

        record_ = session_.root() / L"mail.record";
        ::SetEnvironmentVariableW(L"MAPI_RECORD_FILE", record_.c_str());
        emlRecord_ = session_.root() / L"eml.record";
        ::SetEnvironmentVariableW(L"EML_RECORD_FILE", emlRecord_.c_str());
        UseMailLibrary(L"native");

        // A new prefix has no work folder until the program's first start.
        fs::create_directories(session_.workFolder());
        for (int i = 0; i < 3; ++i)
            WritePhoto(session_.workFolder() / (L"photo " + std::to_wstring(i) + L".jpg"), 320, 240,
                       i);
    }
    void TearDown() override {
        std::error_code ignored;
        if (session_.window()) session_.Close();
        ::SHDeleteKeyW(HKEY_CURRENT_USER, kProgramDefaults);
        ::SetEnvironmentVariableW(L"MAPI_RECORD_FILE", nullptr);
        ::SetEnvironmentVariableW(L"EML_RECORD_FILE", nullptr);
        ::SHDeleteKeyW(HKEY_CLASSES_ROOT, kEmlType);
        ::SHDeleteKeyW(HKEY_CLASSES_ROOT, kEmlRecorderClass);
        for (const fs::path& draft : Drafts())
            fs::remove(draft, ignored);
        fs::remove(library_, ignored);
        if (fs::exists(setAside_)) fs::rename(setAside_, library_, ignored);
    }

    // How Wine loads the mail library for pictoraft started from now on: "native" the
    // file on disk, "" none at all.
    void UseMailLibrary(const std::wstring& order) {
        const std::wstring key = std::wstring(kProgramDefaults) + L"\\DllOverrides";
        HKEY handle = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                    nullptr, &handle, nullptr),
                  ERROR_SUCCESS);
        const win32::RegistryKey owned(handle);
        ::RegSetValueExW(handle, L"mapi32", 0, REG_SZ, reinterpret_cast<const BYTE*>(order.c_str()),
                         static_cast<DWORD>((order.size() + 1) * sizeof(wchar_t)));
    }
    void AnswerWith(int code) { std::ofstream(record_.string() + ".answer") << code; }
    // The recorder as the system's program for ".eml" files (removed after the test).
    void RegisterEmlRecorder() {
        const std::wstring command = L"\"" + std::wstring(RECORDING_EML_HANDLER) + L"\" \"%1\"";
        ASSERT_EQ(::SHSetValueW(HKEY_CLASSES_ROOT, kEmlType, nullptr, REG_SZ, kEmlRecorderClass,
                                static_cast<DWORD>((wcslen(kEmlRecorderClass) + 1) * 2)),
                  ERROR_SUCCESS);
        const std::wstring open = std::wstring(kEmlRecorderClass) + L"\\shell\\open\\command";
        ASSERT_EQ(::SHSetValueW(HKEY_CLASSES_ROOT, open.c_str(), nullptr, REG_SZ, command.c_str(),
                                static_cast<DWORD>((command.size() + 1) * 2)),
                  ERROR_SUCCESS);
    }

    // Starts the program and lists the work folder's pictures with "Load all".
    std::vector<std::wstring> StartWithWorkList() {
        if (!session_.Start()) return {};
        Click(session_.Control(id::Button2));
        HWND list = session_.Control(id::ListBox1);
        WaitFor([&] { return ListEntries(list).size() == 3; });
        return ListEntries(list);
    }

    void Send() {
        std::error_code ignored;
        fs::remove(record_, ignored);
        Click(session_.Control(id::Button7));
    }
    bool WaitForRecord() {
        return WaitFor([&] { return fs::exists(record_); });
    }
    HWND Application() const { return ::GetWindow(session_.window(), GW_OWNER); }
    // Back from the task bar, as the user brings it back.
    void Restore() {
        ::PostMessageW(Application(), WM_SYSCOMMAND, SC_RESTORE, 0);
        WaitFor([&] { return !::IsIconic(Application()); });
    }

    PictoraftSession session_;
    fs::path library_;
    fs::path setAside_;
    fs::path record_;
    fs::path emlRecord_;
};

TEST_F(EmailHandOff, HandsTheWorkListToTheMailProgramInListOrder) {
    const std::vector<std::wstring> entries = StartWithWorkList();
    ASSERT_EQ(entries.size(), 3u);
    HWND window = session_.window();
    Send();
    ASSERT_TRUE(WaitForRecord());
    const Record record = ReadRecord(record_);
    // The compose window shown, logon allowed, a new session; the application window
    // as its parent; every window of the program disabled during the call.
    EXPECT_EQ(record.values.at("flags"), "11");
    EXPECT_EQ(record.values.at("session"), "0");
    EXPECT_EQ(record.values.at("parent"), "TApplication");
    EXPECT_EQ(record.values.at("enabled-windows"), "0");
    EXPECT_EQ(record.values.at("subject"), "");
    EXPECT_EQ(record.values.at("recipients"), "0");
    EXPECT_EQ(record.values.at("originator"), "(null)");
    EXPECT_EQ(record.values.at("body"), kBody);
    ASSERT_EQ(record.attachments.size(), 3u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string name(entries[i].begin(), entries[i].end());
        EXPECT_EQ(record.attachments[i],
                  Escaped((session_.workFolder() / entries[i]).string()) + "|" + name + "|-1");
    }
    // Enabled again afterwards; the program stays on the task bar; no message.
    EXPECT_TRUE(WaitFor([&] { return IsEnabled(window) && IsEnabled(Application()); }));
    EXPECT_TRUE(::IsIconic(Application()));
    ::Sleep(300);
    EXPECT_FALSE(MessageBoxShown(session_.program().id()));
}

TEST_F(EmailHandOff, StampsTitlesFirstWhenAskedAndIsSilentWhenTheUserDiscards) {
    const std::vector<std::wstring> entries = StartWithWorkList();
    ASSERT_EQ(entries.size(), 3u);
    const fs::path first = session_.workFolder() / entries[0];
    const std::vector<std::uint8_t> plain = DiskBytes(first);
    Click(session_.Control(id::Titlebefore));
    ASSERT_TRUE(WaitFor([&] { return IsChecked(session_.Control(id::Titlebefore)); }));
    AnswerWith(1); // the user discards the message

    Send();
    ASSERT_TRUE(WaitForRecord());
    EXPECT_EQ(ReadRecord(record_).attachments.size(), 3u);
    const std::vector<std::uint8_t> once = DiskBytes(first);
    EXPECT_NE(once, plain);
    EXPECT_TRUE(WaitFor([&] { return IsEnabled(session_.window()); }));
    ::Sleep(300);
    EXPECT_FALSE(MessageBoxShown(session_.program().id()));

    // A second hand-over stamps the title once more onto the same files.
    Restore();
    Send();
    ASSERT_TRUE(WaitForRecord());
    EXPECT_TRUE(WaitFor([&] { return IsEnabled(session_.window()); }));
    EXPECT_NE(DiskBytes(first), once);
}

TEST_F(EmailHandOff, AnEmptyWorkListStillOpensTheComposeWindow) {
    ASSERT_TRUE(session_.Start());
    Send();
    ASSERT_TRUE(WaitForRecord());
    const Record record = ReadRecord(record_);
    EXPECT_EQ(record.values.at("body"), kBody);
    EXPECT_TRUE(record.attachments.empty());
}

TEST_F(EmailHandOff, FailuresAreShownInTheStandardErrorBox) {
    // The e-mail program reports an error.
    StartWithWorkList();
    AnswerWith(MAPI_E_INSUFFICIENT_MEMORY);
    Send();
    ASSERT_TRUE(WaitForRecord());
    MessageBoxWindow box = WaitForMessageBox(session_.program().id(), L"pictoraft");
    ASSERT_TRUE(box);
    EXPECT_EQ(box.text, L"The e-mail program has not enough memory.");
    EXPECT_TRUE(MessageBoxShowsIcon(box, IDI_ERROR));
    PressButton(box, IDOK);
    WaitFor([&] { return !::IsWindow(box.window); });
    EXPECT_TRUE(WaitFor([&] { return IsEnabled(session_.window()); }));

    // A listed picture deleted outside the program: nothing is handed over.
    const std::wstring gone = ListEntries(session_.Control(id::ListBox1))[1];
    fs::remove(session_.workFolder() / gone);
    Restore();
    Send();
    box = WaitForMessageBox(session_.program().id(), L"pictoraft");
    ASSERT_TRUE(box);
    EXPECT_EQ(box.text,
              L"The attachment " + (session_.workFolder() / gone).wstring() + L" does not exist.");
    EXPECT_FALSE(fs::exists(record_));
    PressButton(box, IDOK);
    WaitFor([&] { return !::IsWindow(box.window); });

    // A picture the title stamp cannot read ends the command before the hand-over.
    WritePhoto(session_.workFolder() / gone, 64, 48, 7);
    std::ofstream(session_.workFolder() / ListEntries(session_.Control(id::ListBox1))[2],
                  std::ios::binary)
        << "not a picture";
    Click(session_.Control(id::Titlebefore));
    ASSERT_TRUE(WaitFor([&] { return IsChecked(session_.Control(id::Titlebefore)); }));
    Restore();
    Send();
    box = WaitForMessageBox(session_.program().id(), L"pictoraft");
    ASSERT_TRUE(box);
    EXPECT_FALSE(box.text.empty());
    EXPECT_TRUE(MessageBoxShowsIcon(box, IDI_ERROR));
    EXPECT_FALSE(fs::exists(record_));
    PressButton(box, IDOK);
    EXPECT_EQ(session_.Close(), 0);
}

TEST_F(EmailHandOff, WithoutAMailLibraryTheDraftOpensInTheEmlProgram) {
    UseMailLibrary(L"");
    RegisterEmlRecorder();
    // A name outside ASCII goes out encoded and comes back as it was.
    fs::rename(session_.workFolder() / L"photo 2.jpg",
               session_.workFolder() / L"Gr\u00FC\u00DFe aus K\u00F6ln.jpg");
    const std::vector<std::wstring> entries = StartWithWorkList();
    ASSERT_EQ(entries.size(), 3u);
    Send();
    ASSERT_TRUE(WaitFor([&] { return fs::exists(emlRecord_); }));
    const fs::path draft = Wide(ReadAll(emlRecord_));
    EXPECT_EQ(draft.parent_path() / L"", TemporaryFolder()) << draft;
    EXPECT_EQ(draft.extension(), L".eml");
    EXPECT_EQ(Drafts(), std::vector<fs::path>{draft}) << "a partial draft was left";

    const ParsedDraft parsed = ParseWithPython(draft, session_.root() / L"parsed");
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.unsent, "1");
    EXPECT_EQ(parsed.body, kBodyText);
    std::string names;
    for (const std::wstring& entry : entries)
        names += Utf8(entry) + "\n";
    EXPECT_EQ(parsed.names, names);
    EXPECT_EQ(parsed.typeNames, names);
    ASSERT_EQ(parsed.attachments.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(parsed.attachments[i], DiskBytes(session_.workFolder() / entries[i]))
            << Utf8(entries[i]);
    EXPECT_FALSE(fs::exists(record_));
    ::Sleep(300);
    EXPECT_FALSE(MessageBoxShown(session_.program().id()));

    // A picture another program holds locked fails the draft part-way: the error names
    // it and no second draft, whole or partial, is left.
    const fs::path locked = session_.workFolder() / entries[1];
    const win32::Handle lock(::CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(lock);
    fs::remove(emlRecord_);
    Restore();
    Send();
    const MessageBoxWindow box = WaitForMessageBox(session_.program().id(), L"pictoraft");
    ASSERT_TRUE(box);
    EXPECT_EQ(box.text.rfind(L"Cannot open file \"" + locked.wstring() + L"\".", 0), 0u)
        << box.text.c_str();
    EXPECT_TRUE(MessageBoxShowsIcon(box, IDI_ERROR));
    PressButton(box, IDOK);
    EXPECT_EQ(Drafts(), std::vector<fs::path>{draft});
    EXPECT_FALSE(fs::exists(emlRecord_));
}

TEST_F(EmailHandOff, WhenNothingTakesTheMessageTheWorkFolderOpensAndTheFilesAreNamed) {
    // The system's library refuses (no default e-mail program), and nothing opens
    // ".eml" files.
    ASSERT_FALSE(EmlHasAProgram()) << "the prefix has a program for .eml files";
    AnswerWith(MAPI_E_NOT_SUPPORTED);
    const std::vector<std::wstring> entries = StartWithWorkList();
    ASSERT_EQ(entries.size(), 3u);
    Send();
    ASSERT_TRUE(WaitForRecord()) << "the simple mail call comes first";
    const MessageBoxWindow box = WaitForMessageBox(session_.program().id(), L"pictoraft");
    ASSERT_TRUE(box);
    EXPECT_EQ(box.text, L"No e-mail program is set up on this computer that other programs can "
                        L"hand a message to. The work folder is open: attach these files to a "
                        L"new message in your e-mail:\n\n" +
                            entries[0] + L"\n" + entries[1] + L"\n" + entries[2]);
    EXPECT_TRUE(MessageBoxShowsIcon(box, IDI_INFORMATION));
    HWND browser = nullptr;
    EXPECT_TRUE(WaitFor([&] {
        return (browser = FolderWindow(session_.workFolder(), session_.program().id())) != nullptr;
    })) << "the work folder did not open";
    // The box asks to stay on top of the folder's window; Wine leaves that out, so the
    // test raises it for the shot.
    ::Sleep(500);
    ::SetWindowPos(box.window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::Sleep(300);
    SaveWindowScreenshot(box.window, fs::path(PICTORAFT_SCREENSHOTS) / "email-files-to-attach.png");
    PressButton(box, IDOK);
    if (browser) ::PostMessageW(browser, WM_CLOSE, 0, 0);
    EXPECT_TRUE(Drafts().empty()) << "the unused draft was left";
}

TEST_F(EmailHandOff, TheStatusBarShowsTheSizeAndSendingMoreThanTheLimitAsksFirst) {
    std::ofstream(session_.settingsFile(), std::ios::binary) << "[Settings]\r\nMailLimitMB=1\r\n";
    // Data after a picture's end, as some cameras write, makes the three 1.5 MB.
    std::uintmax_t others = 0;
    for (const wchar_t* name : {L"photo 1.jpg", L"photo 2.jpg"})
        others += fs::file_size(session_.workFolder() / name);
    const fs::path first = session_.workFolder() / L"photo 0.jpg";
    fs::resize_file(first, 1536 * 1024 - others);
    ASSERT_EQ(StartWithWorkList().size(), 3u);
    HWND status = session_.Control(id::StatusBar1);
    EXPECT_EQ(StatusPartText(status, 2), L"Images: 3");
    EXPECT_EQ(StatusPartText(status, 3), L"Size: 1.5 MB");

    // No: nothing is handed over and the program stays where it was.
    Send();
    MessageBoxWindow box = WaitForMessageBox(session_.program().id(), L"pictoraft");
    ASSERT_TRUE(box);
    EXPECT_EQ(box.text, L"The 3 pictures add up to 1.5 MB, more than the 1 MB many mail servers "
                        L"accept in one message, so it may not arrive.\n\nHand them to the "
                        L"e-mail program anyway?");
    EXPECT_TRUE(MessageBoxShowsIcon(box, IDI_WARNING));
    SaveWindowScreenshot(box.window, fs::path(PICTORAFT_SCREENSHOTS) / "email-size-warning.png");
    PressButton(box, IDNO);
    ASSERT_TRUE(WaitFor([&] { return !MessageBoxShown(session_.program().id()); }));
    ::Sleep(300);
    EXPECT_FALSE(fs::exists(record_));
    EXPECT_FALSE(::IsIconic(Application()));

    // Yes: handed over as always.
    Send();
    box = WaitForMessageBox(session_.program().id(), L"pictoraft");
    ASSERT_TRUE(box);
    PressButton(box, IDYES);
    ASSERT_TRUE(WaitForRecord());
    EXPECT_EQ(ReadRecord(record_).attachments.size(), 3u);

    // The figure follows the list: the large picture removed, the other two remain.
    Restore();
    HWND list = session_.Control(id::ListBox1);
    SelectEntries(list, {IndexOf(list, L"photo 0.jpg")});
    SendMenuCommand(session_.window(), id::Removeimages1);
    const std::wstring rest = L"Size: " + std::to_wstring((others + 1023) / 1024) + L" KB";
    EXPECT_TRUE(WaitFor([&] { return StatusPartText(status, 3) == rest; }))
        << StatusPartText(status, 3).c_str();
    EXPECT_EQ(session_.Close(), 0);
    EXPECT_NE(ReadAll(session_.settingsFile()).find("MailLimitMB=1\r\n"), std::string::npos);
}

} // namespace
