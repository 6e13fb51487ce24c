// The settings file: restored at start, written at close, other sections kept.
#include "pictoraft/mainwindow/tests/pictoraft_session.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace testing_ui;
using namespace pictoraft_e2e;

TEST(Settings, RestoredAtStartAndFoundAgainAfterARestart) {
    PictoraftSession session;
    std::ofstream(session.settingsFile(), std::ios::binary)
        << "[Other]\r\nKeep=yes\r\n[Settings]\r\nPicSize=6\r\nFreeSize=1200\r\nFilters=2\r\n"
           "Style=5\r\nMaxThrds=40\r\n";
    WritePhoto(session.sourceFolder() / L"large.jpg", 2000, 1000, 3);
    HWND window = session.Start();
    ASSERT_TRUE(window);
    EXPECT_TRUE(IsChecked(session.Control(id::sizesItem6)));
    EXPECT_TRUE(IsEnabled(session.Control(id::SpinEdit1)));
    EXPECT_EQ(ReadText(session.Control(id::SpinEdit1)), L"1200");
    EXPECT_EQ(::SendMessageW(session.Control(id::Filters), CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(ReadText(session.Control(id::thrdmax)), L"25");

    // The restored size and filter are the ones used, untouched by the user.
    ASSERT_TRUE(session.AddSourcePhotos(1));
    ::Sleep(300);
    ASSERT_TRUE(session.WaitForWorkers());
    const fs::path result = session.workFolder() / L"large.jpg";
    ASSERT_TRUE(fs::exists(result));
    EXPECT_TRUE(DiskBytes(result) ==
                ExpectedResize(session.sourceFolder() / L"large.jpg", 1200, 2, true));

    // Choices changed by the user are found again at the next start.
    SelectComboEntry(session.Control(id::Filters), 6);
    Click(session.Control(id::SharpBox));
    TypeText(session.Control(id::thrdmax), L"7");
    Click(session.Control(id::sizesItem3));
    ::Sleep(300);
    EXPECT_EQ(session.Close(), 0);

    const std::string saved = ReadAll(session.settingsFile());
    EXPECT_NE(saved.find("[Other]"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Keep=yes"), std::string::npos) << saved;
    for (const char* line :
         {"PicSize=3", "FreeSize=1200", "Name=MS Sans Serif", "CharSet=1", "Color=-2147483640",
          "Size=8", "Style=5", "Sharpen=0", "Filters=6", "MaxThrds=7"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << saved;
    EXPECT_NE(saved.find("SourceFolder="), std::string::npos) << saved;

    window = session.Start();
    ASSERT_TRUE(window);
    // The last source folder is listed again.
    EXPECT_EQ(fs::path(ReadText(session.Control(id::Edit1))), session.sourceFolder());
    EXPECT_EQ(ListEntries(session.Control(id::clBox1)), std::vector<std::wstring>{L"large.jpg"});
    EXPECT_TRUE(IsChecked(session.Control(id::sizesItem3)));
    EXPECT_FALSE(IsEnabled(session.Control(id::SpinEdit1)));
    EXPECT_EQ(::SendMessageW(session.Control(id::Filters), CB_GETCURSEL, 0, 0), 6);
    EXPECT_FALSE(IsChecked(session.Control(id::SharpBox)));
    EXPECT_EQ(ReadText(session.Control(id::thrdmax)), L"7");
    EXPECT_EQ(session.Close(), 0);
}

// Numbers far outside what the window's controls give: each is brought into its
// control's range, and "Add titles" works with the size that results.
TEST(Settings, NumbersOutsideTheirControlsAreBroughtIntoThem) {
    PictoraftSession session;
    std::ofstream(session.settingsFile(), std::ios::binary)
        << "[Settings]\r\nPicSize=5\r\nSize=100000\r\nCharSet=-5\r\nStyle=255\r\n"
           "FreeSize=-2147483648\r\nMaxThrds=0x7FFFFFFF\r\n";
    WritePhoto(session.sourceFolder() / L"photo.jpg", 320, 200, 4);
    HWND window = session.Start();
    ASSERT_TRUE(window);
    EXPECT_EQ(ReadText(session.Control(id::SpinEdit1)), L"35");
    EXPECT_EQ(ReadText(session.Control(id::thrdmax)), L"25");
    ASSERT_TRUE(session.AddSourcePhotos(1));
    HWND work = session.Control(id::ListBox1);
    ASSERT_TRUE(WaitFor([&] { return ListEntries(work).size() == 1; }));
    ASSERT_TRUE(session.WaitForWorkers());
    const fs::path photo = session.workFolder() / L"photo.jpg";
    const auto before = DiskBytes(photo);
    SelectEntries(work, {0});
    ::Sleep(200);
    // Sent: it returns once the titles are drawn.
    ::SendMessageW(session.Control(id::Button9), BM_CLICK, 0, 0);
    EXPECT_TRUE(::IsWindow(window)) << "the program ended";
    EXPECT_FALSE(MessageBoxShown(session.program().id()));
    EXPECT_NE(DiskBytes(photo), before) << "no title was drawn";
    EXPECT_EQ(session.Close(), 0);

    const std::string saved = ReadAll(session.settingsFile());
    for (const char* line : {"Size=400", "CharSet=0", "Style=15", "FreeSize=35", "MaxThrds=25"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << saved;
}

TEST(Settings, ARefusedWriteIsReportedAndTheProgramStillCloses) {
    PictoraftSession session;
    // A folder where the file should be: the system refuses every write (a read-only
    // file would not do under Wine run as root, which writes it anyway).
    fs::create_directories(session.settingsFile());
    HWND window = session.Start();
    ASSERT_TRUE(window);
    EXPECT_EQ(ReadText(session.Control(id::thrdmax)), L"10");
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    MessageBoxWindow box = WaitForMessageBox(session.program().id(), L"pictoraft");
    ASSERT_TRUE(box);
    EXPECT_EQ(box.text, L"Unable to write to " + session.settingsFile().wstring());
    PressButton(box, IDOK);
    EXPECT_EQ(session.program().WaitForExit(), 0);
}

} // namespace
