// "Check for update" against a real HTTP server on loopback: the program's own release
// number (411) compared with what the server publishes, and the server's failures.
#include "pictoraft/mainwindow/tests/local_http_server.h"
#include "pictoraft/mainwindow/tests/pictoraft_session.h"
#include "win32/text.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

namespace {

using namespace testing_ui;
using namespace pictoraft_e2e;

constexpr wchar_t kUpdated[] = L"pictoraft has been updated.  Download from:\r\n";
constexpr wchar_t kLatest[] = L"You appear to have the latest version";
constexpr wchar_t kUnable[] = L"Unable to check for update!";

void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

fs::path LocalAppData() {
    wchar_t path[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

class UpdateCheck : public ::testing::Test {
protected:
    void SetUp() override {
        files_ = session_.root() / L"server";
        const std::string download = "newpictoraft=http://downloads.test/pictoraft-412.exe\r\n";
        WriteText(files_ / "newer/updates/updateinfo.ini",
                  "[Updates]\r\npictoraft=412\r\n" + download);
        WriteText(files_ / "same/updates/updateinfo.ini",
                  "[Updates]\r\npictoraft=411\r\n" + download);
        WriteText(files_ / "older/updates/updateinfo.ini",
                  "[Updates]\r\npictoraft=300\r\n" + download);
        WriteText(files_ / "words/updates/updateinfo.ini",
                  "[Updates]\r\npictoraft=four hundred twelve\r\n" + download);
        WriteText(files_ / "nosection/updates/updateinfo.ini",
                  "[Other]\r\npictoraft=999\r\n" + download);
        server_.emplace(files_);
    }
    void TearDown() override {
        if (session_.window()) session_.Close();
        server_.reset();
    }

    // Starts the program with its update address set, presses "Check for update"
    // and returns the message it shows (answered with OK).
    std::wstring CheckAgainst(const std::wstring& url, const std::string& screenshot = {}) {
        std::ofstream(session_.settingsFile(), std::ios::binary)
            << "[Settings]\r\nUpdateURL=" << std::string(url.begin(), url.end()) << "\r\n";
        if (!session_.Start()) return L"(no window)";
        Click(session_.Control(id::Button11));
        const MessageBoxWindow box = WaitForMessageBox(session_.program().id(), L"pictoraft");
        if (!box) return L"(no message)";
        // Plain: the title, the text and OK, without an icon.
        EXPECT_FALSE(MessageBoxIcon(box));
        EXPECT_TRUE(FindControl(box.window, IDOK));
        EXPECT_FALSE(FindControl(box.window, IDCANCEL));
        if (!screenshot.empty())
            SaveWindowScreenshot(box.window,
                                 fs::path(PICTORAFT_SCREENSHOTS) / (screenshot + ".png"));
        PressButton(box, IDOK);
        WaitFor([&] { return !::IsWindow(box.window); });
        EXPECT_TRUE(IsEnabled(session_.Control(id::Button11)));
        EXPECT_EQ(session_.Close(), 0);
        return box.text;
    }

    PictoraftSession session_;
    fs::path files_;
    std::optional<LocalHttpServer> server_;
};

TEST_F(UpdateCheck, ComparesTheServersNumberWithItsOwn) {
    const struct {
        const char* folder;
        std::wstring expected;
        const char* screenshot;
    } cases[] = {
        {"newer", std::wstring(kUpdated) + L"http://downloads.test/pictoraft-412.exe",
         "update-check-newer"},
        {"same", kLatest, "update-check-latest"},
        {"older", kLatest, ""},
        {"words", kLatest, ""},
        {"nosection", kLatest, ""},
        {"missing", kUnable, "update-check-unable"}, // the server answers 404
    };
    const fs::path kept = LocalAppData() / L"pictoraft" / L"updateinfo.ini";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        std::error_code ignored;
        fs::remove(kept, ignored);
        const std::wstring folder(c.folder, c.folder + std::strlen(c.folder));
        EXPECT_EQ(
            CheckAgainst(server_->Url(L"/" + folder + L"/updates/updateinfo.ini"), c.screenshot),
            c.expected);
        // The file is kept in the user's own folder, never in the program's; a 404
        // page is not kept at all.
        EXPECT_EQ(fs::exists(kept), c.expected != kUnable);
        EXPECT_FALSE(fs::exists(session_.settingsFile().parent_path() / L"updateinfo.ini"));
    }
}

TEST_F(UpdateCheck, AServerThatIsNotThereCannotBeAsked) {
    const std::wstring url = server_->Url(L"/newer/updates/updateinfo.ini");
    server_.reset();
    EXPECT_EQ(CheckAgainst(url), kUnable);
}

TEST_F(UpdateCheck, TheLabelShowsTheReleaseFromTheVersionResource) {
    ASSERT_TRUE(session_.Start());
    EXPECT_EQ(ReadText(session_.Control(id::Label4)), L"FREEWARE\r\nVersion: 4.1.1.31");
    session_.Screenshot("main-window-version-label");
}

} // namespace

namespace {

TEST_F(UpdateCheck, AReleaseNumberThatIsNotDecimalEndsInTheErrorBox) {
    // The test's copy of the program gets a version resource whose UpdateInfo is
    // "4x1": the original block with that one text changed in place.
    const fs::path program = session_.settingsFile().parent_path() / L"pictoraft.exe";
    const DWORD size = ::GetFileVersionInfoSizeW(program.c_str(), nullptr);
    ASSERT_GT(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(::GetFileVersionInfoW(program.c_str(), 0, size, block.data()));
    // GetFileVersionInfo hands back more than the resource: the resource's own length
    // comes first.
    block.resize(*reinterpret_cast<const WORD*>(block.data()));
    const std::wstring_view view(reinterpret_cast<const wchar_t*>(block.data()), block.size() / 2);
    const std::size_t key = view.find(L"UpdateInfo");
    ASSERT_NE(key, std::wstring_view::npos);
    const std::size_t value = view.find(L"411", key);
    ASSERT_LT(value, key + 14); // the value follows its key and padding
    reinterpret_cast<wchar_t*>(block.data())[value + 1] = L'x';
    HANDLE update = ::BeginUpdateResourceW(program.c_str(), FALSE);
    ASSERT_TRUE(update);
    ASSERT_TRUE(::UpdateResourceW(update, RT_VERSION, MAKEINTRESOURCEW(1),
                                  MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), block.data(),
                                  static_cast<DWORD>(block.size())));
    ASSERT_TRUE(::EndUpdateResourceW(update, FALSE));

    std::ofstream(session_.settingsFile(), std::ios::binary)
        << "[Settings]\r\nUpdateURL="
        << win32::Utf8FromWide(server_->Url(L"/newer/updates/updateinfo.ini")) << "\r\n";
    ASSERT_TRUE(session_.Start());
    EXPECT_EQ(ReadText(session_.Control(id::Label4)), L"FREEWARE\r\nVersion: 4.1.1.31");
    Click(session_.Control(id::Button11));
    const MessageBoxWindow box = WaitForMessageBox(session_.program().id(), L"pictoraft");
    ASSERT_TRUE(box);
    EXPECT_EQ(box.text, L"'4x1' is not a valid integer value");
    EXPECT_TRUE(MessageBoxShowsIcon(box, IDI_ERROR));
    PressButton(box, IDOK);
    WaitFor([&] { return !::IsWindow(box.window); });
    EXPECT_EQ(session_.Close(), 0);
}

} // namespace

namespace {

TEST_F(UpdateCheck, ACloseCancelsARunningCheckAtOnce) {
    std::ofstream(session_.settingsFile(), std::ios::binary)
        << "[Settings]\r\nUpdateURL="
        << win32::Utf8FromWide(server_->Url(L"/trickle/updates/updateinfo.ini")) << "\r\n";
    ASSERT_TRUE(session_.Start());
    Click(session_.Control(id::Button11));
    // The check is under way: its button takes no second click meanwhile.
    ASSERT_TRUE(WaitFor([&] { return !IsEnabled(session_.Control(id::Button11)); }));
    ::Sleep(1500);
    const auto closing = std::chrono::steady_clock::now();
    ::PostMessageW(session_.window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(session_.program().WaitForExit(15s), 0);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - closing);
    std::printf("closing during an update check took %lld ms\n",
                static_cast<long long>(took.count()));
    EXPECT_LT(took, 5s);
    EXPECT_FALSE(MessageBoxShown(session_.program().id()));
}

} // namespace
