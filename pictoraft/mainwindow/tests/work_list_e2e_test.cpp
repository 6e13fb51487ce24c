// The work-list commands: rename, titles, rotation, remove, delete, clear, load all.
#include "pictoraft/mainwindow/tests/pictoraft_session.h"
#include "testing/file_drop.h"
#include "testing/pointer_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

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

    // A taken name, and names that would leave the work folder, open a device or that
    // Windows refuses: a message naming the name, the entry and its file stay.
    const Entries before = ListEntries(work);
    const int a = IndexOf(work, L"a.jpg");
    Select({a});
    const struct {
        const wchar_t* typed;
        const wchar_t* said;
    } refused[] = {
        {L"b", L"that name is taken"},
        {L"..\\escaped", L"path separator"},
        {L"sub/escaped", L"path separator"},
        {L"C:escaped", L"colon"},
        {L"CON", L"device name"},
        {L"nul", L"device name"},
        {L"what?", L"Windows refuses"},
    };
    for (const auto& name : refused) {
        TypeText(session.Control(id::Edit2), name.typed);
        Click(session.Control(id::Button8));
        MessageBoxWindow box = WaitForMessageBox(session.program().id(), L"pictoraft");
        ASSERT_TRUE(box) << name.typed;
        EXPECT_NE(box.text.find(L"\"" + std::wstring(name.typed) + L".jpg\""), std::wstring::npos)
            << box.text;
        EXPECT_NE(box.text.find(name.said), std::wstring::npos) << box.text;
        PressButton(box, IDOK);
        EXPECT_TRUE(WaitFor([&] { return !MessageBoxShown(session.program().id()); }));
        EXPECT_EQ(ListEntries(work), before) << name.typed;
        EXPECT_TRUE(fs::exists(Work(L"a.jpg"))) << name.typed;
    }
    EXPECT_FALSE(fs::exists(session.workFolder().parent_path() / L"escaped.jpg"));
    EXPECT_FALSE(fs::exists(session.workFolder() / L"sub"));

    // An empty name gives ".jpg".
    TypeText(session.Control(id::Edit2), L"");
    Click(session.Control(id::Button8));
    EXPECT_TRUE(WaitFor([&] { return IndexOf(work, L".jpg") == a; }));
    EXPECT_TRUE(fs::exists(Work(L".jpg")));
}

TEST_F(WorkList, ThePreviewDecodesAsideAndShowsTheLatestChoice) {
    // A 48-MP photo takes about a second to decode here; a small one is chosen meanwhile.
    WritePhoto(Work(L"big.jpg"), 8000, 6000, 7);
    Click(session.Control(id::Button2)); // Load all
    ASSERT_TRUE(WaitFor([&] { return ListEntries(work).size() == 6; }));
    SelectEntries(work, {IndexOf(work, L"big.jpg")});
    // The window answers while the big photo decodes.
    DWORD_PTR result = 0;
    EXPECT_TRUE(::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 300, &result));
    Select({IndexOf(work, L"b.jpg")});
    const std::wstring small = L"Image size: 320 x 200 pixels";
    EXPECT_TRUE(WaitFor([&] { return ReadText(session.Control(id::GroupBox1)) == small; }));
    // Once the big photo's decode has ended, the newer choice still stands.
    ::Sleep(2000);
    EXPECT_EQ(ReadText(session.Control(id::GroupBox1)), small);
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

    // A read-only photo is refused, as on Windows (Wine's own rename would replace it).
    const auto locked = DiskBytes(Work(entries[3]));
    ::SetFileAttributesW(Work(entries[3]).c_str(), FILE_ATTRIBUTE_READONLY);
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(id::Rotateright1, 0), 0);
    MessageBoxWindow box = WaitForMessageBox(session.program().id(), L"pictoraft");
    ::SetFileAttributesW(Work(entries[3]).c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(box);
    EXPECT_NE(box.text.find(L"Cannot create file"), std::wstring::npos) << box.text;
    PressButton(box, IDOK);
    EXPECT_EQ(DiskBytes(Work(entries[3])), locked);
}

TEST_F(WorkList, ADamagedPictureLeavesTheOthersTitledAndIsNamedOnceAtTheEnd) {
    const Entries entries = ListEntries(work);
    std::vector<std::vector<std::uint8_t>> before;
    for (const auto& entry : entries)
        before.push_back(DiskBytes(Work(entry)));
    // The second and fourth pictures are cut short.
    for (std::size_t damaged : {1u, 3u}) {
        auto bytes = before[damaged];
        bytes.resize(bytes.size() / 2);
        std::ofstream(Work(entries[damaged]), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        before[damaged] = bytes;
    }
    Select({0});
    ::PostMessageW(session.Control(id::Button9), BM_CLICK, 0, 0);
    const MessageBoxWindow box = WaitForMessageBox(session.program().id(), L"pictoraft");
    ASSERT_TRUE(box);
    EXPECT_NE(box.text.find(L"2 pictures were not titled"), std::wstring::npos) << box.text;
    for (std::size_t damaged : {1u, 3u})
        EXPECT_NE(box.text.find(entries[damaged] + L": JPEG error #"), std::wstring::npos)
            << box.text;
    EXPECT_NE(box.text.find(L"the file ends before the picture does"), std::wstring::npos)
        << box.text;
    PressButton(box, IDOK);
    ASSERT_TRUE(WaitFor([&] { return !MessageBoxShown(session.program().id()); }));
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (i == 1 || i == 3)
            EXPECT_EQ(DiskBytes(Work(entries[i])), before[i]) << "left as it was";
        else
            EXPECT_NE(DiskBytes(Work(entries[i])), before[i]) << "titled all the same";

    // Rotating a damaged picture names it too.
    Select({1});
    ::Sleep(300);
    if (MessageBoxShown(session.program().id())) // the preview could not show it
        PressButton(WaitForMessageBox(session.program().id(), L"pictoraft"), IDOK);
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(id::Rotateright1, 0), 0);
    const MessageBoxWindow rotation = WaitForMessageBox(session.program().id(), L"pictoraft");
    ASSERT_TRUE(rotation);
    EXPECT_EQ(rotation.text.rfind(entries[1] + L": JPEG error #", 0), 0u) << rotation.text;
    PressButton(rotation, IDOK);
}

// Files dragged from the shell: a real WM_DROPFILES on the lists.
TEST_F(WorkList, DroppedPicturesAreCopiedAsTheArrowCopiesAndADroppedFolderIsListed) {
    const fs::path dropped = session.root() / L"dropped";
    fs::create_directories(dropped / L"more");
    const std::vector<fs::path> three{dropped / L"x.jpg", dropped / L"y.JPG", dropped / L"z.jpeg"};
    int seed = 20;
    for (const fs::path& file : three)
        WritePhoto(file, 160, 120, ++seed);
    WritePhoto(dropped / L"more" / L"w.jpg", 90, 60, 30);
    std::ofstream(dropped / L"notes.txt") << "not a picture";

    ASSERT_TRUE(testing_ui::DropFiles(work, three, {20, 20}));
    ASSERT_TRUE(WaitFor([&] { return ListEntries(work).size() == 8; }));
    ASSERT_TRUE(session.WaitForWorkers());
    // Each arrives as the JPEG copy ">" makes: named ".jpg", here byte for byte.
    for (const fs::path& file : three) {
        const std::wstring copy =
            file.stem().wstring() +
            (file.extension() == L".JPG" ? std::wstring(L".JPG") : std::wstring(L".jpg"));
        EXPECT_GE(IndexOf(work, copy), 0) << file.string();
        EXPECT_EQ(DiskBytes(Work(copy)), DiskBytes(file)) << file.string();
    }
    EXPECT_EQ(StatusPartText(session.Control(id::StatusBar1), 2), L"Images: 8");

    // A folder gives its pictures; what is no JPEG is named and left out.
    ASSERT_TRUE(testing_ui::DropFiles(work, {dropped / L"more", dropped / L"notes.txt"}, {20, 20}));
    const MessageBoxWindow leftOut = WaitForMessageBox(session.program().id(), L"pictoraft");
    ASSERT_TRUE(leftOut);
    EXPECT_NE(leftOut.text.find(L"notes.txt"), std::wstring::npos) << leftOut.text;
    PressButton(leftOut, IDOK);
    ASSERT_TRUE(WaitFor([&] { return IndexOf(work, L"w.jpg") >= 0; }));
    ASSERT_TRUE(session.WaitForWorkers());
    EXPECT_EQ(DiskBytes(Work(L"w.jpg")), DiskBytes(dropped / L"more" / L"w.jpg"));
    EXPECT_FALSE(fs::exists(Work(L"notes.txt")));

    // On the source list, the dropped folder becomes the source folder (listed as
    // "Select file folder" lists one: its photos, in the file system's order).
    ASSERT_TRUE(testing_ui::DropFiles(sources, {dropped}, {20, 20}));
    EXPECT_TRUE(WaitFor([&] {
        std::vector<std::wstring> listed = ListEntries(sources);
        std::sort(listed.begin(), listed.end());
        return listed == std::vector<std::wstring>{L"x.jpg", L"y.JPG", L"z.jpeg"};
    }));
    EXPECT_EQ(fs::path(ReadText(session.Control(id::Edit1))), dropped);
}

// Ctrl+A selects every entry of either list; Enter in the folder box lists that folder.
TEST_F(WorkList, CtrlASelectsAllAndEnterListsTheTypedFolder) {
    ::SetForegroundWindow(window);
    ::Sleep(200);
    for (HWND list : {sources, work}) {
        SelectEntries(list, {1});
        RECT box{};
        ::GetClientRect(list, &box);
        // The list takes the focus on a click of its own (a real click does not always
        // land under Wine's virtual display).
        ::PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(box.right / 2, 5));
        ::PostMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(box.right / 2, 5));
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(WaitFor([&] {
            ::GetGUIThreadInfo(::GetWindowThreadProcessId(list, nullptr), &info);
            return info.hwndFocus == list;
        })) << "the click gives the list the focus";
        ::Sleep(200);
        testing_ui::HoldKey(VK_CONTROL);
        testing_ui::TypeKey('A');
        testing_ui::ReleaseKey(VK_CONTROL);
        EXPECT_TRUE(WaitFor([&] { return SelectedEntries(list).size() == 5; }))
            << SelectedEntries(list).size();
    }
    EXPECT_EQ(StatusPartText(session.Control(id::StatusBar1), 1), L"Selected: 5");
    EXPECT_FALSE(MessageBoxShown(session.program().id())) << "Ctrl+A is not Add title";

    const fs::path other = session.root() / L"other";
    fs::create_directories(other);
    WritePhoto(other / L"one.jpg", 80, 60, 40);
    TypeText(session.Control(id::Edit1), other.wstring());
    PressKey(session.Control(id::Edit1), VK_RETURN);
    EXPECT_TRUE(
        WaitFor([&] { return ListEntries(sources) == std::vector<std::wstring>{L"one.jpg"}; }));

    // A folder that is not there is said so; the list stays.
    TypeText(session.Control(id::Edit1), (other / L"missing").wstring());
    PressKey(session.Control(id::Edit1), VK_RETURN);
    const MessageBoxWindow box = WaitForMessageBox(session.program().id(), L"pictoraft");
    ASSERT_TRUE(box);
    EXPECT_NE(box.text.find(L"no such folder"), std::wstring::npos) << box.text;
    PressButton(box, IDOK);
    EXPECT_EQ(ListEntries(sources), std::vector<std::wstring>{L"one.jpg"});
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
