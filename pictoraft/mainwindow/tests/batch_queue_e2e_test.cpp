// Batches as a queue: closing while ">" is still queuing, Esc while a batch runs, and a
// second command during a batch, driven through the real window.
#include "pictoraft/mainwindow/tests/pictoraft_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <set>

namespace {

using namespace testing_ui;
using namespace pictoraft_e2e;
using std::chrono::steady_clock;

std::wstring PhotoName(int i) {
    return L"photo " + std::to_wstring(100 + i) + L".jpg";
}

// `count` photos in the session's source folder, chosen and all selected.
void ChooseAndSelectPhotos(PictoraftSession& session, int count) {
    HWND sources = session.Control(id::clBox1);
    ASSERT_TRUE(session.ChooseSourceFolder(session.sourceFolder()));
    ASSERT_TRUE(WaitFor([&] { return static_cast<int>(ListEntries(sources).size()) == count; }));
    std::vector<int> all(count);
    for (int i = 0; i < count; ++i)
        all[i] = i;
    SelectEntries(sources, all);
}

int ActiveWorkers(PictoraftSession& session) {
    const std::wstring label = ReadText(session.Control(id::Label3));
    return std::stoi(label.substr(label.find(L'(') + 1));
}

// Every file in the work folder is a whole picture: no temporary file, nothing cut.
void ExpectOnlyWholePictures(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().extension(), L".jpg") << entry.path();
        EXPECT_NO_THROW(DecodeFile(entry.path())) << entry.path();
    }
}

TEST(BatchQueue, ClosingWhileQueuingEndsWithinTwoSecondsAndSavesTheSettings) {
    // The worker limit as typed (the box takes 2 to 25, so "1" is held at 2), and when
    // the close comes: at once, once a few pictures are written, once the queue is
    // well under way.
    const struct {
        const wchar_t* limit;
        int writtenBeforeClose;
    } cases[] = {{L"1", 0}, {L"2", 3}, {L"10", 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "limit " << std::string(c.limit, c.limit + wcslen(c.limit))
                     << ", close after " << c.writtenBeforeClose);
        PictoraftSession session;
        for (int i = 0; i < 40; ++i)
            WritePhoto(session.sourceFolder() / PhotoName(i), 1600, 1200, i);
        HWND window = session.Start();
        ASSERT_TRUE(window);
        TypeText(session.Control(id::thrdmax), c.limit);
        Click(session.Control(id::sizesItem3)); // 800, not the default: it must be saved
        ChooseAndSelectPhotos(session, 40);
        Click(session.Control(id::Sel1));
        if (c.writtenBeforeClose > 0) {
            ASSERT_TRUE(WaitFor(
                [&] {
                    return static_cast<int>(ListEntries(session.Control(id::ListBox1)).size()) >=
                           c.writtenBeforeClose;
                },
                60s));
        } else {
            ASSERT_TRUE(WaitFor([&] { return ActiveWorkers(session) >= 1; }));
        }
        // The window answers at once while the queue runs.
        DWORD_PTR result = 0;
        EXPECT_TRUE(::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result));

        const auto closing = steady_clock::now();
        ::PostMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_EQ(session.program().WaitForExit(30s), 0);
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(steady_clock::now() - closing);
        std::printf("limit %ls, close after %d: the program ended %lld ms after the close\n",
                    c.limit, c.writtenBeforeClose, static_cast<long long>(took.count()));
        EXPECT_LT(took, 2s);
        const std::string settings = ReadAll(session.settingsFile());
        EXPECT_NE(settings.find("MaxThrds=" + std::to_string(c.limit[0] == L'1' && !c.limit[1]
                                                                 ? 2
                                                                 : std::stoi(c.limit))),
                  std::string::npos)
            << settings;
        ExpectOnlyWholePictures(session.workFolder());
    }
}

TEST(BatchQueue, EscCancelsTheQueueAndASecondCommandJoinsTheBatch) {
    PictoraftSession session;
    for (int i = 0; i < 40; ++i)
        WritePhoto(session.sourceFolder() / PhotoName(i), 1600, 1200, i);
    HWND window = session.Start();
    ASSERT_TRUE(window);
    TypeText(session.Control(id::thrdmax), L"2");
    ChooseAndSelectPhotos(session, 40);
    HWND status = session.Control(id::StatusBar1);
    HWND work = session.Control(id::ListBox1);

    // Esc while the batch runs: the queue empties, the running workers finish, and
    // only the pictures that had started are listed and written.
    Click(session.Control(id::Sel1));
    ASSERT_TRUE(
        WaitFor([&] { return StatusPartText(status, 0).find(L" of 40") != std::wstring::npos; }));
    ASSERT_TRUE(WaitFor([&] { return ListEntries(work).size() >= 3; }, 60s));
    PressKey(work, VK_ESCAPE);
    ASSERT_TRUE(session.WaitForWorkers());
    EXPECT_TRUE(WaitFor([&] { return StatusPartText(status, 0).find(L"Batch cancelled") == 0; }))
        << StatusPartText(status, 0).c_str();
    const std::vector<std::wstring> listed = ListEntries(work);
    EXPECT_LT(listed.size(), 40u);
    std::set<std::wstring> written;
    for (const auto& entry : fs::directory_iterator(session.workFolder()))
        written.insert(entry.path().filename().wstring());
    EXPECT_EQ(written, std::set<std::wstring>(listed.begin(), listed.end()));
    ExpectOnlyWholePictures(session.workFolder());
    EXPECT_EQ(StatusPartText(status, 2), L"Images: " + std::to_wstring(listed.size()));

    // A second ">" during a batch: its pictures queue behind the first ones, the batch
    // counts both, and a name already listed is not listed twice.
    fs::remove_all(session.workFolder());
    fs::create_directories(session.workFolder());
    Click(session.Control(id::Button4)); // "Clear list"
    ASSERT_TRUE(WaitFor([&] { return ListEntries(work).empty(); }));
    Click(session.Control(id::Sel1)); // all 40 are still selected
    // The click is posted: the selection may change only once the first batch runs.
    ASSERT_TRUE(WaitFor(
        [&] { return StatusPartText(status, 0).find(L" of 40 done") != std::wstring::npos; }));
    SelectEntries(session.Control(id::clBox1), {30, 31, 32, 33, 34});
    Click(session.Control(id::Sel1));
    EXPECT_TRUE(WaitFor(
        [&] {
            return StatusPartText(status, 0).find(L"Batch done: 45 of 45 pictures, 0 failed") == 0;
        },
        120s))
        << StatusPartText(status, 0).c_str();
    ASSERT_TRUE(session.WaitForWorkers());
    EXPECT_EQ(ListEntries(work).size(), 40u);
    for (int i : {0, 9, 30, 39})
        EXPECT_TRUE(fs::exists(session.workFolder() / PhotoName(i))) << i;
    EXPECT_EQ(session.Close(), 0);
}

TEST(BatchQueue, ResizeListDuringABatchJoinsItAndTheEndCountsTheFailures) {
    PictoraftSession session;
    for (int i = 0; i < 16; ++i)
        WritePhoto(session.sourceFolder() / PhotoName(i), 3000, 2000, i);
    // Two files that only look like photos: their workers fail.
    for (const char* name : {"damaged 1.jpg", "damaged 2.jpg"}) {
        std::FILE* file = _wfopen((session.sourceFolder() / name).c_str(), L"wb");
        ASSERT_TRUE(file);
        std::fputs("not a picture", file);
        std::fclose(file);
    }
    HWND window = session.Start();
    ASSERT_TRUE(window);
    TypeText(session.Control(id::thrdmax), L"2");
    ChooseAndSelectPhotos(session, 18);
    HWND status = session.Control(id::StatusBar1);
    HWND work = session.Control(id::ListBox1);

    Click(session.Control(id::Sel1));
    ASSERT_TRUE(WaitFor([&] { return ListEntries(work).size() >= 3; }, 60s));
    // "Resize list" queues what the list holds now, behind the pictures still waiting.
    Click(session.Control(id::Button5));
    ASSERT_TRUE(WaitFor([&] { return StatusPartText(status, 0).find(L"Batch done: ") == 0; }, 120s))
        << StatusPartText(status, 0).c_str();
    ASSERT_TRUE(session.WaitForWorkers());
    int done = 0, total = 0, failed = 0;
    ASSERT_EQ(std::swscanf(StatusPartText(status, 0).c_str(),
                           L"Batch done: %d of %d pictures, %d failed", &done, &total, &failed),
              3)
        << StatusPartText(status, 0).c_str();
    EXPECT_EQ(done, total);
    EXPECT_GT(total, 18) << "the second command's pictures joined the batch";
    EXPECT_GE(failed, 2) << "each damaged file failed";
    EXPECT_EQ(ListEntries(work).size(), 18u);
    ExpectOnlyWholePictures(session.workFolder());

    // The size shown at the end is the finished files' (the list's own refresh agrees).
    const std::wstring sizeAtEnd = StatusPartText(status, 3);
    Click(session.Control(id::Button2)); // "Load all": relists the folder and its size
    ASSERT_TRUE(WaitFor([&] { return ListEntries(work).size() == 16u; }));
    EXPECT_EQ(StatusPartText(status, 3), sizeAtEnd);
    EXPECT_EQ(session.Close(), 0);
}

} // namespace
