// Phone photos through the workers: stood upright by their Exif orientation unless the
// settings file turns it off, and a picture whose worker failed marked on the work list.
#include "pictoraft/batch/resize_file.h"
#include "pictoraft/batch/resize_step.h"
#include "pictoraft/mainwindow/tests/pictoraft_session.h"
#include "pictoraft/picture/jpeg_codec.h"
#include "pictoraft/picture/tests/fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

using namespace testing_ui;
using namespace pictoraft_e2e;
namespace test_support = pictoraft::test_support;

void WriteAll(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Mean absolute difference over all channels of two pictures of one size.
double MeanDifference(const pictoraft::Bitmap& a, const pictoraft::Bitmap& b) {
    EXPECT_EQ(a.width(), b.width());
    EXPECT_EQ(a.height(), b.height());
    if (a.ByteSize() != b.ByteSize()) return 255;
    double total = 0;
    for (std::size_t i = 0; i < a.ByteSize(); ++i)
        total += std::abs(static_cast<int>(a.data()[i]) - static_cast<int>(b.data()[i]));
    return total / static_cast<double>(a.ByteSize());
}

// Copies the one photo of the source folder onto the work list at 640 and waits for it.
void CopyTheOnlyPhoto(PictoraftSession& session) {
    Click(session.Control(id::sizesItem2));
    ASSERT_TRUE(session.AddSourcePhotos(1));
    ASSERT_TRUE(WaitFor([&] { return ListEntries(session.Control(id::ListBox1)).size() == 1; }));
    ASSERT_TRUE(session.WaitForWorkers());
}

TEST(PhotoOrientation, PortraitPhotoComesOutUprightUnlessTurnedOff) {
    PictoraftSession session;
    // A phone's portrait photo: landscape pixels and orientation 6 (turn clockwise).
    const fs::path phone = session.sourceFolder() / L"phone.jpg";
    {
        const auto stream = test_support::MakeJpegStream(PhotoBitmap(800, 600, 7),
                                                         test_support::StreamKind::Baseline, {},
                                                         test_support::ExifPayload(6));
        std::ofstream(phone, std::ios::binary)
            .write(reinterpret_cast<const char*>(stream.data()),
                   static_cast<std::streamsize>(stream.size()));
    }
    ASSERT_TRUE(session.Start());
    CopyTheOnlyPhoto(session);
    const fs::path result = session.workFolder() / L"phone.jpg";
    const auto upright = DiskBytes(result);
    const auto header = pictoraft::ReadJpegHeader(upright);
    EXPECT_EQ(header.width, 480);
    EXPECT_EQ(header.height, 640);
    EXPECT_EQ(header.orientation, 1) << "the result carries no tag";
    // Against the picture turned first and then resized (the default filter, sharpened).
    const fs::path reference = session.root() / L"reference.jpg";
    pictoraft::ResizePictureFile(phone, reference, 640,
                                 [](pictoraft::Bitmap& decoded, pictoraft::PictureSize size) {
                                     return pictoraft::ResizeStep(decoded, size, 5, true);
                                 });
    EXPECT_LT(
        MeanDifference(pictoraft::DecodeJpeg(upright), pictoraft::DecodeJpeg(DiskBytes(reference))),
        2.0)
        << "a picture turned the wrong way differs everywhere";
    EXPECT_EQ(session.Close(), 0);
    std::string settings = ReadAll(session.settingsFile());
    const std::size_t on = settings.find("AutoOrient=1");
    ASSERT_NE(on, std::string::npos) << settings;

    // Turned off in the settings file: the stored pixels, as before, and the key kept.
    settings.replace(on, 12, "AutoOrient=0");
    WriteAll(session.settingsFile(), settings);
    ASSERT_TRUE(session.Start());
    CopyTheOnlyPhoto(session);
    const auto stored = pictoraft::ReadJpegHeader(DiskBytes(result));
    EXPECT_EQ(stored.width, 640);
    EXPECT_EQ(stored.height, 480);
    EXPECT_EQ(session.Close(), 0);
    EXPECT_NE(ReadAll(session.settingsFile()).find("AutoOrient=0"), std::string::npos);
}

// How many pixels of the list entry's row are red, the failed mark's colour.
int MarkedPixels(HWND list, int entry) {
    RECT row{};
    ::SendMessageW(list, LB_GETITEMRECT, entry, reinterpret_cast<LPARAM>(&row));
    const int width = row.right - row.left;
    const int height = row.bottom - row.top;
    // The list belongs to another process: read its pixels off the screen.
    ::MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&row), 2);
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, screen, row.left, row.top, SRCCOPY);
    ::GdiFlush();
    int marked = 0;
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (int i = 0; i < width * height; ++i) {
        const int red = (pixels[i] >> 16) & 0xFF;
        const int green = (pixels[i] >> 8) & 0xFF;
        const int blue = pixels[i] & 0xFF;
        if (red > 150 && green < 80 && blue < 80) ++marked;
    }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return marked;
}

TEST(PhotoOrientation, APictureWhoseWorkerFailedIsMarkedUntilItSucceeds) {
    PictoraftSession session;
    WritePhoto(session.sourceFolder() / L"good.jpg", 900, 600, 3);
    WriteAll(session.sourceFolder() / L"broken.jpg", "not a picture at all");
    ASSERT_TRUE(session.Start());
    Click(session.Control(id::sizesItem2));
    ASSERT_TRUE(session.ChooseSourceFolder(session.sourceFolder()));
    HWND sources = session.Control(id::clBox1);
    ASSERT_TRUE(WaitFor([&] { return ListEntries(sources).size() == 2; }));
    SelectEntries(sources, {0, 1});
    Click(session.Control(id::Sel1));
    HWND work = session.Control(id::ListBox1);
    ASSERT_TRUE(WaitFor([&] { return ListEntries(work).size() == 2; }));
    ASSERT_TRUE(session.WaitForWorkers());
    ::Sleep(300);
    // The entries' text stays the plain file name; only the drawing tells them apart.
    const int broken = IndexOf(work, L"broken.jpg");
    const int good = IndexOf(work, L"good.jpg");
    ASSERT_GE(broken, 0);
    ASSERT_GE(good, 0);
    ::SendMessageW(work, LB_SETSEL, FALSE, -1);
    ::UpdateWindow(work);
    EXPECT_GT(MarkedPixels(work, broken), 10);
    EXPECT_EQ(MarkedPixels(work, good), 0);
    session.Screenshot("main-window-failed-entry");

    // Mended and copied again: the mark goes.
    WritePhoto(session.sourceFolder() / L"broken.jpg", 700, 500, 4);
    SelectEntries(sources, {IndexOf(sources, L"broken.jpg")});
    Click(session.Control(id::Sel1));
    ASSERT_TRUE(session.WaitForWorkers());
    ::Sleep(300);
    ::SendMessageW(work, LB_SETSEL, FALSE, -1);
    ::UpdateWindow(work);
    EXPECT_EQ(MarkedPixels(work, IndexOf(work, L"broken.jpg")), 0);
    EXPECT_EQ(session.Close(), 0);
}

} // namespace
