// The side panel's holding folder: chosen through the folder dialog, "Copy TO" and
// "Copy FROM" with real files, failures skipped silently, a typed folder with or without
// its final "\".
#include "pictoraft/mainwindow/tests/pictoraft_session.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace testing_ui;
using namespace pictoraft_e2e;

class HoldingFolder : public ::testing::Test {
protected:
    void SetUp() override {
        holding_ = session_.root() / L"holding";
        fs::create_directories(holding_);
        for (int i = 0; i < 3; ++i)
            WritePhoto(session_.workFolder() / (L"work " + std::to_wstring(i) + L".jpg"), 160, 120,
                       i);
        ASSERT_TRUE(session_.Start());
        panel_ = session_.Control(id::Panel2);
        ::PostMessageW(session_.window(), WM_COMMAND,
                       MAKEWPARAM(id::JvNetscapeSplitter1, STN_CLICKED),
                       reinterpret_cast<LPARAM>(session_.Control(id::JvNetscapeSplitter1)));
        WaitFor([&] { return RectIn(panel_, session_.window()).right == 305; });
        Click(session_.Control(id::Button2));
        WaitFor([&] { return ListEntries(session_.Control(id::ListBox1)).size() == 3; });
    }

    HWND Item(int controlId) const { return FindControl(panel_, controlId); }
    // Presses a button and returns once its command has run.
    void Press(int controlId) {
        DWORD_PTR ignored = 0;
        ::SendMessageTimeoutW(Item(controlId), BM_CLICK, 0, 0, SMTO_NORMAL, 15000, &ignored);
    }
    std::vector<std::wstring> WorkList() const {
        return ListEntries(session_.Control(id::ListBox1));
    }

    PictoraftSession session_;
    fs::path holding_;
    HWND panel_ = nullptr;
};

TEST_F(HoldingFolder, CopiesTheWorkListThereAndItsPicturesBack) {
    // The group's controls as designed, inside the group at 12, 9 of the panel.
    const struct {
        int id;
        const wchar_t* text;
        RECT place; // left, top, right, bottom in the group
    } controls[] = {
        {id::Label6, L"Select folder", {13, 23, 0, 0}},
        {id::Edit3, L"", {9, 40, 9 + 255, 40 + 21}},
        {id::Button12, L"<>", {241, 41, 241 + 25, 41 + 20}},
        {id::Button13, L"Copy TO", {9, 69, 9 + 75, 69 + 20}},
        {id::Button19, L"Copy FROM", {91, 69, 91 + 75, 69 + 20}},
        {id::Button14, L"Open folder", {193, 69, 193 + 75, 69 + 20}},
    };
    const RECT group = RectIn(Item(id::GroupBox2), panel_);
    for (const auto& c : controls) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(Item(c.id));
        EXPECT_EQ(ReadText(Item(c.id)), c.text);
        const RECT place = RectIn(Item(c.id), panel_);
        EXPECT_EQ(place.left - group.left, c.place.left);
        EXPECT_EQ(place.top - group.top, c.place.top);
        if (c.place.right) {
            EXPECT_EQ(place.right - group.left, c.place.right);
            EXPECT_EQ(place.bottom - group.top, c.place.bottom);
        }
    }

    // The box's hint shows in the status bar while the mouse rests on it.
    RECT box{};
    ::GetWindowRect(Item(id::Edit3), &box);
    EXPECT_TRUE(WaitFor(
        [&] {
            ::SetCursorPos(0, 0);
            ::Sleep(50);
            ::SetCursorPos((box.left + box.right) / 2, (box.top + box.bottom) / 2);
            ::Sleep(100);
            return StatusPartText(session_.Control(id::StatusBar1), 0) ==
                   L"Select folder to copy to/copy from";
        },
        5s));

    // With no folder chosen both copies do nothing.
    Press(id::Button13);
    Press(id::Button19);
    EXPECT_TRUE(fs::is_empty(holding_));

    // The folder dialog writes the folder with its final "\".
    ASSERT_TRUE(session_.ChooseFolderWith(Item(id::Button12), holding_));
    EXPECT_EQ(ReadText(Item(id::Edit3)), holding_.wstring() + L"\\");
    session_.Screenshot("side-panel-holding-folder");

    // Copy TO: every listed picture, replacing what is there. One that cannot be
    // written (a folder of its name lies there) is skipped without a word and the
    // others still go. (A read-only target would do on Windows; the tests run as root,
    // for whom Wine's read-only files are writable.)
    const std::vector<std::wstring> entries = WorkList();
    ASSERT_EQ(entries.size(), 3u);
    WritePhoto(holding_ / entries[2], 50, 50, 8);
    fs::create_directories(holding_ / entries[0]);
    Press(id::Button13);
    EXPECT_TRUE(fs::is_directory(holding_ / entries[0]));
    EXPECT_EQ(DiskBytes(holding_ / entries[1]), DiskBytes(session_.workFolder() / entries[1]));
    EXPECT_EQ(DiskBytes(holding_ / entries[2]), DiskBytes(session_.workFolder() / entries[2]));
    EXPECT_FALSE(MessageBoxShown(session_.program().id()));
    fs::remove(holding_ / entries[0]);

    // Copy FROM: every JPEG there, hidden ones too, replacing work pictures of the same
    // name; other files stay; the work list is left as it was.
    WritePhoto(holding_ / L"new.jpg", 80, 60, 4);
    WritePhoto(holding_ / L"hidden.jpg", 80, 60, 5);
    ::SetFileAttributesW((holding_ / L"hidden.jpg").c_str(), FILE_ATTRIBUTE_HIDDEN);
    WritePhoto(holding_ / entries[1], 70, 70, 6);
    std::ofstream(holding_ / L"notes.txt") << "not a picture";
    Press(id::Button19);
    for (const wchar_t* name : {L"new.jpg", L"hidden.jpg"}) {
        ASSERT_TRUE(fs::exists(session_.workFolder() / name)) << fs::path(name).string();
        EXPECT_EQ(DiskBytes(session_.workFolder() / name), DiskBytes(holding_ / name));
    }
    EXPECT_EQ(DiskBytes(session_.workFolder() / entries[1]), DiskBytes(holding_ / entries[1]));
    EXPECT_FALSE(fs::exists(session_.workFolder() / L"notes.txt"));
    EXPECT_EQ(WorkList(), entries);
    EXPECT_FALSE(MessageBoxShown(session_.program().id()));
    ::SetFileAttributesW((session_.workFolder() / L"hidden.jpg").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(HoldingFolder, ATypedFolderWithoutItsBackslashIsStillAFolder) {
    const fs::path out = session_.root() / L"Out";
    fs::create_directories(out);
    TypeText(Item(id::Edit3), out.wstring());
    const std::vector<std::wstring> entries = WorkList();
    Press(id::Button13);
    for (const std::wstring& entry : entries) {
        EXPECT_TRUE(fs::exists(out / entry)) << fs::path(entry).string();
        EXPECT_FALSE(fs::exists(session_.root() / (L"Out" + entry))) << "not beside the folder";
    }

    // Copy FROM alike.
    WritePhoto(out / L"back.jpg", 40, 30, 3);
    Press(id::Button19);
    EXPECT_TRUE(fs::exists(session_.workFolder() / L"back.jpg"));

    // An empty work list copies nothing.
    fs::remove_all(out);
    fs::create_directories(out);
    Click(session_.Control(id::Button4));
    WaitFor([&] { return WorkList().empty(); });
    TypeText(Item(id::Edit3), out.wstring() + L"\\");
    Press(id::Button13);
    EXPECT_TRUE(fs::is_empty(out));
}

} // namespace
