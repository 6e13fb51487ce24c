// The work-list commands: rename, titles, rotation, remove, delete, clear, load all.
#include "pictoraft_session.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_ui;
using namespace pictoraft_e2e;

using Entries = std::vector<std::wstring>;

// Starts pictoraft with five photos copied at "No resize " onto the work list.
class WorkList : public ::testing::Test {
protected:
    void SetUp() override {
        int seed = 0;
        for (const wchar_t* name : {L"a.jpg", L"b.jpg", L"c.jpg", L"D.JPG", L"é.jpg"})
            WritePhoto(session.sourceFolder() / name, 320, 200, ++seed);
        window = session.Start();
        ASSERT_TRUE(window);
        Click(session.Control(id::sizesItem5)); // "No resize "
        ASSERT_TRUE(session.ChooseSourceFolder(session.sourceFolder()));
        sources = session.Control(id::clBox1);
        ASSERT_TRUE(WaitFor([&] { return ListEntries(sources).size() == 5; }));
        SelectEntries(sources, {0, 1, 2, 3, 4});
        Click(session.Control(id::Sel1));
        work = session.Control(id::ListBox1);
        ASSERT_TRUE(WaitFor([&] { return ListEntries(work).size() == 5; }));
        ASSERT_TRUE(session.WaitForWorkers());
        // "No resize " copies every picture byte for byte.
        for (const auto& entry : ListEntries(work))
            EXPECT_EQ(DiskBytes(Work(entry)), DiskBytes(session.sourceFolder() / entry));
        // Work on a known order.
        Click(session.Control(id::Button4));
        ASSERT_TRUE(WaitFor([&] { return ListEntries(work).empty(); }));
        Click(session.Control(id::Button2)); // Load all
        ASSERT_TRUE(WaitFor([&] { return ListEntries(work).size() == 5; }));
    }
    void TearDown() override {
        if (window) {
            EXPECT_EQ(session.Close(), 0);
        }
    }
    fs::path Work(const std::wstring& name) const { return session.workFolder() / name; }
    // Selects entries and makes the last one the focused entry, then runs the click.
    void Select(const std::vector<int>& indices) {
        SelectEntries(work, indices);
        ::Sleep(200);
    }

    PictoraftSession session;
    HWND window = nullptr;
    HWND sources = nullptr;
    HWND work = nullptr;
};

TEST_F(WorkList, RenamesTheFocusedPictureAndRefusesATakenName) {
    const int upper = IndexOf(work, L"D.JPG");
    ASSERT_GE(upper, 0);
    Select({upper});
    EXPECT_TRUE(WaitFor([&] { return ReadText(session.Control(id::Edit2)) == L"D"; }));
    TypeText(session.Control(id::Edit2), L"Ünïcode 名前");
    Click(session.Control(id::Button8));
    EXPECT_TRUE(WaitFor([&] { return IndexOf(work, L"Ünïcode 名前.jpg") == upper; }));
    EXPECT_TRUE(fs::exists(Work(L"Ünïcode 名前.jpg")));
    EXPECT_FALSE(fs::exists(Work(L"D.JPG")));

    // A taken name: nothing happens, nothing is shown.
    const Entries before = ListEntries(work);
    const int a = IndexOf(work, L"a.jpg");
    Select({a});
    TypeText(session.Control(id::Edit2), L"b");
    Click(session.Control(id::Button8));
    ::Sleep(500);
    EXPECT_EQ(ListEntries(work), before);
    EXPECT_TRUE(fs::exists(Work(L"a.jpg")));
    EXPECT_FALSE(MessageBoxShown(session.program().id()));

    // An empty name gives ".jpg".
    TypeText(session.Control(id::Edit2), L"");
    Click(session.Control(id::Button8));
    EXPECT_TRUE(WaitFor([&] { return IndexOf(work, L".jpg") == a; }));
    EXPECT_TRUE(fs::exists(Work(L".jpg")));
}

TEST_F(WorkList, TitlesEveryPictureAndRotatesTheFocusedOne) {
    std::vector<std::vector<std::uint8_t>> before;
    for (const auto& entry : ListEntries(work))
        before.push_back(DiskBytes(Work(entry)));
    Select({0});
    // Sent, not posted: the call returns once the command has run, so the test never
    // reads a file while the program replaces it.
    ::SendMessageW(session.Control(id::Button9), BM_CLICK, 0, 0);
    const Entries entries = ListEntries(work);
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_NE(DiskBytes(Work(entries[i])), before[i]) << entries[i].c_str();
    // Twice: stamped again.
    const auto once = DiskBytes(Work(entries[0]));
    ::SendMessageW(session.Control(id::Button9), BM_CLICK, 0, 0);
    EXPECT_NE(DiskBytes(Work(entries[0])), once);
    EXPECT_FALSE(MessageBoxShown(session.program().id()));

    // Rotation acts on the focused entry, whatever else is selected.
    Select({1, 3});
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(id::Rotateright1, 0), 0);
    EXPECT_EQ(DecodeFile(Work(entries[3])).width(), 200);
    EXPECT_EQ(DecodeFile(Work(entries[1])).width(), 320);
    EXPECT_EQ(ReadText(session.Control(id::GroupBox1)), L"Image size: 200 x 320 pixels");
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(id::Rotateleft1, 0), 0);
    EXPECT_EQ(DecodeFile(Work(entries[3])).width(), 320);
    EXPECT_EQ(ReadText(session.Control(id::GroupBox1)), L"Image size: 320 x 200 pixels");
}

TEST_F(WorkList, RemovesDeletesClearsAndLoadsEntries) {
    const Entries all = ListEntries(work);
    Select({1, 3, 4});
    SendMenuCommand(window, id::Removeimages1);
    EXPECT_TRUE(WaitFor([&] { return ListEntries(work) == Entries{all[0], all[2]}; }));
    for (const auto& entry : all)
        EXPECT_TRUE(fs::exists(Work(entry)));

    // Delete files: a read-only file stays listed and selected.
    Click(session.Control(id::Button2));
    ASSERT_TRUE(WaitFor([&] { return ListEntries(work).size() == 5; }));
    ::SetFileAttributesW(Work(all[2]).c_str(), FILE_ATTRIBUTE_READONLY);
    Select({0, 1, 2, 3, 4});
    SendMenuCommand(window, id::Deletefiles1);
    EXPECT_TRUE(WaitFor([&] { return ListEntries(work) == Entries{all[2]}; }));
    EXPECT_EQ(SelectedEntries(work), std::vector<int>{0});
    EXPECT_TRUE(fs::exists(Work(all[2])));
    EXPECT_FALSE(fs::exists(Work(all[0])));
    ::SetFileAttributesW(Work(all[2]).c_str(), FILE_ATTRIBUTE_NORMAL);

    // Clear list: no file touched, the default picture in the preview.
    Click(session.Control(id::Button4));
    EXPECT_TRUE(WaitFor([&] { return ListEntries(work).empty(); }));
    EXPECT_EQ(ReadText(session.Control(id::GroupBox1)), L"Image size: 232 x 171 pixels");
    EXPECT_TRUE(fs::exists(Work(all[2])));

    // Delete all: Cancel deletes nothing, OK deletes every picture of the folder.
    Click(session.Control(id::Button2));
    ASSERT_TRUE(WaitFor([&] { return ListEntries(work).size() == 1; }));
    Click(session.Control(id::Button3));
    MessageBoxWindow question = WaitForMessageBox(session.program().id(), L"Delete all");
    ASSERT_TRUE(question);
    EXPECT_EQ(question.text, L"This will delete all files.  Are you sure?");
    PressButton(question, IDCANCEL);
    ::Sleep(300);
    EXPECT_EQ(ListEntries(work).size(), 1u);
    EXPECT_TRUE(fs::exists(Work(all[2])));
    Click(session.Control(id::Button3));
    question = WaitForMessageBox(session.program().id(), L"Delete all");
    ASSERT_TRUE(question);
    PressButton(question, IDOK);
    EXPECT_TRUE(WaitFor([&] { return ListEntries(work).empty(); }));
    EXPECT_FALSE(fs::exists(Work(all[2])));
}

} // namespace
