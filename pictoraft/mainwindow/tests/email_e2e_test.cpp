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
#include "pictoraft_session.h"

#include <gtest/gtest.h>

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
        UseMailLibrary(L"native");

        for (int i = 0; i < 3; ++i)
            WritePhoto(session_.workFolder() / (L"photo " + std::to_wstring(i) + L".jpg"), 320, 240,
                       i);
    }
    void TearDown() override {
        if (session_.window()) session_.Close();
        ::SHDeleteKeyW(HKEY_CURRENT_USER, kProgramDefaults);
        ::SetEnvironmentVariableW(L"MAPI_RECORD_FILE", nullptr);
        std::error_code ignored;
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
    AnswerWith(2);
    Send();
    ASSERT_TRUE(WaitForRecord());
    MessageBoxWindow box = WaitForMessageBox(session_.program().id(), L"pictoraft");
    ASSERT_TRUE(box);
    EXPECT_EQ(box.text, L"The e-mail program reports a general failure.");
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

TEST_F(EmailHandOff, WithoutAMailProgramTheErrorSaysSo) {
    UseMailLibrary(L"");
    StartWithWorkList();
    Send();
    const MessageBoxWindow box = WaitForMessageBox(session_.program().id(), L"pictoraft");
    ASSERT_TRUE(box);
    EXPECT_EQ(box.text, L"No e-mail program is installed that takes messages from other "
                        L"programs (simple MAPI).");
    SaveWindowScreenshot(box.window, fs::path(PICTORAFT_SCREENSHOTS) / "email-no-mail-program.png");
    PressButton(box, IDOK);
    EXPECT_FALSE(fs::exists(record_));
}

} // namespace
