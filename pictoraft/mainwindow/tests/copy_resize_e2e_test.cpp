// Copying photos onto the work list while resize workers shrink them.
#include "pictoraft/mainwindow/tests/pictoraft_session.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace {

using namespace testing_ui;
using namespace pictoraft_e2e;

struct Photo {
    const wchar_t* name;
    int width, height;
    int resizedWidth, resizedHeight; // at 640
};

constexpr Photo kPhotos[] = {
    {L"été 1.jpg", 900, 600, 640, 427},
    {L"写真 2.jpg", 600, 900, 427, 640},
    {L"fits.jpg", 600, 400, 600, 400},
    {L"square.JPG", 1000, 1000, 640, 640},
    // Large enough that its worker is still busy when the display is next read, however
    // loaded the machine is: the activity display is seen showing a worker.
    {L"wide 5.jpg", 6000, 4000, 640, 427},
};

TEST(CopyResize, WorkersStayUnderTheLimitAndWriteThePlannedPictures) {
    PictoraftSession session;
    int seed = 1;
    for (const Photo& photo : kPhotos)
        WritePhoto(session.sourceFolder() / photo.name, photo.width, photo.height, seed++);
    {
        std::ofstream text(session.sourceFolder() / L"not a photo.jpg");
        text << "plain text, no picture";
    }
    HWND window = session.Start();
    ASSERT_TRUE(window);
    TypeText(session.Control(id::thrdmax), L"2");
    Click(session.Control(id::sizesItem2)); // 640
    ASSERT_TRUE(session.ChooseSourceFolder(session.sourceFolder()));
    HWND sources = session.Control(id::clBox1);
    ASSERT_TRUE(WaitFor([&] { return ListEntries(sources).size() == 6; }));
    EXPECT_EQ(ReadText(session.Control(id::Edit1)), session.sourceFolder().wstring());

    std::vector<int> chosen;
    for (const Photo& photo : kPhotos)
        chosen.push_back(IndexOf(sources, photo.name));
    std::sort(chosen.begin(), chosen.end());
    SelectEntries(sources, chosen);
    Click(session.Control(id::Sel1));

    // Watch the activity display until every worker has finished.
    HWND work = session.Control(id::ListBox1);
    HWND bar = session.Control(id::ProgressBar1);
    int mostShown = 0;
    int mostOnBar = 0;
    WaitFor(
        [&] {
            const std::wstring label = ReadText(session.Control(id::Label3));
            const int shown = std::stoi(label.substr(label.find(L'(') + 1));
            mostShown = std::max(mostShown, shown);
            mostOnBar =
                std::max(mostOnBar, static_cast<int>(::SendMessageW(bar, PBM_GETPOS, 0, 0)));
            return ListEntries(work).size() == 5 && shown == 0;
        },
        60s);
    EXPECT_EQ(ListEntries(work).size(), 5u);
    EXPECT_EQ(StatusPartText(session.Control(id::StatusBar1), 2), L"Images: 5");
    EXPECT_GE(mostShown, 1);
    EXPECT_LE(mostShown, 2);
    EXPECT_LE(mostOnBar, 2);

    for (const Photo& photo : kPhotos) {
        const fs::path result = session.workFolder() / photo.name;
        ASSERT_TRUE(fs::exists(result)) << result;
        const auto bitmap = DecodeFile(result);
        EXPECT_EQ(bitmap.width(), photo.resizedWidth) << result;
        EXPECT_EQ(bitmap.height(), photo.resizedHeight) << result;
        // B-Spline and sharpening, as chosen at start, pixel for pixel.
        EXPECT_TRUE(DiskBytes(result) ==
                    ExpectedResize(session.sourceFolder() / photo.name, 640, 5, true))
            << result;
    }

    // A file that is not a JPEG: clicking it shows the preview's error in the standard
    // error box; copying it lists its name, writes no file and shows no message.
    SelectEntries(sources, {IndexOf(sources, L"not a photo.jpg")});
    MessageBoxWindow previewError = WaitForMessageBox(session.program().id(), L"pictoraft");
    ASSERT_TRUE(previewError);
    EXPECT_EQ(previewError.text.rfind(L"not a photo.jpg: JPEG error #", 0), 0u)
        << previewError.text;
    EXPECT_NE(previewError.text.find(L"not a JPEG picture"), std::wstring::npos)
        << previewError.text;
    PressButton(previewError, IDOK);
    ASSERT_TRUE(WaitFor([&] { return !MessageBoxShown(session.program().id()); }));
    Click(session.Control(id::Sel1));
    EXPECT_TRUE(WaitFor([&] { return ListEntries(work).size() == 6; }));
    ASSERT_TRUE(session.WaitForWorkers());
    EXPECT_FALSE(fs::exists(session.workFolder() / L"not a photo.jpg"));
    EXPECT_FALSE(MessageBoxShown(session.program().id()));

    // The filter shown when a worker's step starts is the one it uses; a name that
    // differs only in letter case overwrites the work copy without a new entry.
    const fs::path other = session.root() / L"other";
    fs::create_directories(other);
    WritePhoto(other / L"FITS.JPG", 1200, 800, 9);
    SelectComboEntry(session.Control(id::Filters), 6); // Lanczos3
    Click(session.Control(id::SharpBox));              // sharpening off
    ASSERT_TRUE(session.ChooseSourceFolder(other));
    ASSERT_TRUE(WaitFor([&] { return ListEntries(sources).size() == 1; }));
    SelectEntries(sources, {0});
    Click(session.Control(id::Sel1));
    ::Sleep(300);
    ASSERT_TRUE(session.WaitForWorkers());
    EXPECT_EQ(ListEntries(work).size(), 6u);
    EXPECT_TRUE(DiskBytes(session.workFolder() / L"fits.jpg") ==
                ExpectedResize(other / L"FITS.JPG", 640, 6, false));

    // A click in the source list: the preview shows the picture, and releasing the
    // button counts the selection in status panel 1.
    ClickAt(sources, POINT{20, 6});
    EXPECT_TRUE(WaitFor(
        [&] { return StatusPartText(session.Control(id::StatusBar1), 1) == L"Selected: 1"; }));
    EXPECT_TRUE(WaitFor([&] {
        return ReadText(session.Control(id::GroupBox1)) == L"Image size: 1200 x 800 pixels";
    }));

    // A picture in the preview: the work-list click shows it and its size.
    SelectEntries(work, {IndexOf(work, L"写真 2.jpg")});
    EXPECT_TRUE(WaitFor([&] {
        return ReadText(session.Control(id::GroupBox1)) == L"Image size: 427 x 640 pixels";
    }));
    EXPECT_EQ(ReadText(session.Control(id::Edit2)), L"写真 2");
    session.Screenshot("main-window-preview");

    // The free size: 500 * 333 / 1000 = 166.5 rounds away from zero to 167.
    const fs::path third = session.root() / L"third";
    fs::create_directories(third);
    WritePhoto(third / L"half.jpg", 1000, 500, 4);
    Click(session.Control(id::sizesItem6));
    EXPECT_TRUE(WaitFor([&] { return IsEnabled(session.Control(id::SpinEdit1)); }));
    TypeText(session.Control(id::SpinEdit1), L"333");
    ASSERT_TRUE(session.ChooseSourceFolder(third));
    ASSERT_TRUE(WaitFor([&] { return ListEntries(sources).size() == 1; }));
    SelectEntries(sources, {0});
    Click(session.Control(id::Sel1));
    EXPECT_TRUE(WaitFor([&] { return fs::exists(session.workFolder() / L"half.jpg"); }));
    ASSERT_TRUE(session.WaitForWorkers());
    const auto half = DecodeFile(session.workFolder() / L"half.jpg");
    EXPECT_EQ(half.width(), 333);
    EXPECT_EQ(half.height(), 167);

    EXPECT_EQ(session.Close(), 0);
}

TEST(CopyResize, ClosingInTheMiddleOfABatchEndsCleanly) {
    PictoraftSession session;
    for (int i = 0; i < 40; ++i)
        // Big enough that the batch still runs once six names are listed: the queue
        // starts each worker the moment a slot is free.
        WritePhoto(session.sourceFolder() / (L"photo " + std::to_wstring(i) + L".jpg"), 4000, 3000,
                   i);
    HWND window = session.Start();
    ASSERT_TRUE(window);
    TypeText(session.Control(id::thrdmax), L"4");
    ASSERT_TRUE(session.ChooseSourceFolder(session.sourceFolder()));
    HWND sources = session.Control(id::clBox1);
    ASSERT_TRUE(WaitFor([&] { return ListEntries(sources).size() == 40; }));
    std::vector<int> all(40);
    for (int i = 0; i < 40; ++i)
        all[i] = i;
    SelectEntries(sources, all);
    Click(session.Control(id::Sel1));
    ASSERT_TRUE(WaitFor([&] { return ListEntries(session.Control(id::ListBox1)).size() >= 6; }));
    // Between two pictures a slot may be empty for a moment: wait for a busy one.
    int activeCount = -1;
    EXPECT_TRUE(WaitFor([&] {
        const std::wstring active = ReadText(session.Control(id::Label3));
        activeCount = std::stoi(active.substr(active.find(L'(') + 1));
        return activeCount >= 1;
    }));
    EXPECT_LE(activeCount, 4);
    session.Screenshot("main-window-during-batch");

    const auto closing = std::chrono::steady_clock::now();
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(session.program().WaitForExit(20s), 0);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - closing);
    // Under load on a shared machine the start of a Wine process's exit varies; the
    // figure is printed for the record.
    std::printf("closing during the batch took %lld ms\n", static_cast<long long>(took.count()));
    EXPECT_LT(took, 20s);
    // Every file left in the work folder is a whole picture.
    for (const auto& entry : fs::directory_iterator(session.workFolder())) {
        EXPECT_EQ(entry.path().extension(), L".jpg") << entry.path();
        EXPECT_NO_THROW(DecodeFile(entry.path())) << entry.path();
    }
}

} // namespace
