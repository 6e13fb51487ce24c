// The photo details choice: where it sits, the settings key behind it, and the workers
// following it.
#include "pictoraft/mainwindow/tests/pictoraft_session.h"
#include "pictoraft/picture/exif_tiff.h"
#include "pictoraft/picture/jpeg_codec.h"
#include "pictoraft/picture/tests/fixtures.h"
#include "pictoraft/viewer/viewer_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

using namespace testing_ui;
using namespace pictoraft_e2e;
using pictoraft::ExifEntry;
using pictoraft::ExifTiff;

RECT PlaceIn(HWND parent, HWND control) {
    RECT rect{};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool Overlap(const RECT& a, const RECT& b) {
    RECT common{};
    return ::IntersectRect(&common, &a, &b) != FALSE;
}

ExifEntry Ascii(std::uint16_t tag, const std::string& text) {
    std::vector<std::uint8_t> value(text.begin(), text.end());
    value.push_back(0);
    return {tag, 2, static_cast<std::uint32_t>(value.size()), value};
}

// A camera photo lying on its side (orientation 6) with a make, a date, a place and a
// thumbnail directory.
void WriteCameraPhoto(const fs::path& path) {
    ExifTiff tiff;
    tiff.littleEndian = false;
    tiff.image = {Ascii(0x010F, "Pictomaker"),
                  {0x0112, pictoraft::kExifShort, 1, pictoraft::ExifShortValue(6, false)}};
    tiff.exif = {Ascii(0x9003, "2024:07:14 15:30:45"),
                 {0xA002, pictoraft::kExifLong, 1, pictoraft::ExifLongValue(800, false)},
                 Ascii(0xA431, "SN12345")};
    tiff.gps = {Ascii(0x0001, "N")};
    auto block = pictoraft::WriteExifTiff(tiff);
    // IFD0 (Make, Orientation, Exif and GPS pointers) is followed by a thumbnail's
    // directory: the next-directory field points at IFD0 again, enough to be one.
    block[8 + 2 + 12 * 4 + 3] = 8;
    // Sized first: MinGW's GCC 12 warns wrongly about inserting after a short literal.
    std::vector<std::uint8_t> payload(6 + block.size(), 0);
    std::copy_n("Exif", 4, payload.begin());
    std::copy(block.begin(), block.end(), payload.begin() + 6);
    pictoraft::test_support::WriteBytes(
        path, pictoraft::test_support::MakeJpegStream(PhotoBitmap(800, 600, 4),
                                                      pictoraft::test_support::StreamKind::Baseline,
                                                      {}, payload));
}

TEST(PhotoDetails, TheChoiceFillsTheResizeGroupsFreeCellAndTheWorkersFollowIt) {
    PictoraftSession session;
    std::ofstream(session.settingsFile(), std::ios::binary) << "[Settings]\r\nMetadata=1\r\n";
    WriteCameraPhoto(session.sourceFolder() / L"camera.jpg");
    HWND window = session.Start();
    ASSERT_TRUE(window);

    // Inside the resize group, clear of every control of the design.
    const RECT group = PlaceIn(window, session.Control(id::sizes));
    HWND choice = session.Control(id::Metadata);
    HWND label = session.Control(id::MetadataLabel);
    ASSERT_TRUE(choice);
    ASSERT_TRUE(label);
    for (HWND added : {choice, label}) {
        const RECT place = PlaceIn(window, added);
        EXPECT_TRUE(Inside(place, group));
        for (int other : {id::sizesItem0, id::sizesItem1, id::sizesItem2, id::sizesItem3,
                          id::sizesItem4, id::sizesItem5, id::sizesItem6, id::SpinEdit1,
                          id::SpinEdit1Arrows, id::SharpBox, id::Titlebefore, id::clBox1})
            EXPECT_FALSE(Overlap(place, PlaceIn(window, session.Control(other)))) << other;
    }
    EXPECT_FALSE(Overlap(PlaceIn(window, choice), PlaceIn(window, label)));
    EXPECT_EQ(ReadText(label), L"Photo details");
    EXPECT_EQ(ComboEntries(choice), (std::vector<std::wstring>{L"None", L"Safe", L"All"}));
    EXPECT_EQ(::SendMessageW(choice, CB_GETCURSEL, 0, 0), 1);
    session.Screenshot("main-window-photo-details");

    // A worker's result under Safe: upright, dated, without place, serial or thumbnail.
    ASSERT_TRUE(session.AddSourcePhotos(1));
    ::Sleep(300);
    ASSERT_TRUE(session.WaitForWorkers());
    const auto header = pictoraft::ReadJpegHeader(FileBytes(session.workFolder() / L"camera.jpg"));
    EXPECT_EQ(header.width, 300);
    EXPECT_EQ(header.height, 400);
    ASSERT_FALSE(header.metadata.exif.empty());
    const auto kept = pictoraft::ReadExifTiff(std::span(header.metadata.exif).subspan(6));
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->hadThumbnail);
    EXPECT_TRUE(kept->gps.empty());
    ASSERT_EQ(kept->image.size(), 2u);
    EXPECT_EQ(pictoraft::ExifNumber(kept->image[1], false), 1u);
    ASSERT_EQ(kept->exif.size(), 2u);
    EXPECT_EQ(kept->exif[0].tag, 0x9003);
    EXPECT_EQ(pictoraft::ExifNumber(kept->exif[1], false), 300u);

    // The user's choice is the one saved.
    SelectComboEntry(choice, 2);
    ::Sleep(300);
    EXPECT_EQ(session.Close(), 0);
    EXPECT_NE(ReadAll(session.settingsFile()).find("Metadata=2"), std::string::npos);
}

// The viewer's "Replace original" after a crop under All: the details stay, the sizes are
// the crop's, and no thumbnail of the uncropped photo is left.
TEST(PhotoDetails, AViewerCropReplacedUnderAllCarriesNoThumbnail) {
    PictoraftSession session;
    std::ofstream(session.settingsFile(), std::ios::binary) << "[Settings]\r\nMetadata=2\r\n";
    fs::create_directories(session.workFolder());
    const fs::path photo = session.workFolder() / L"camera.jpg";
    WriteCameraPhoto(photo);
    HWND window = session.Start();
    ASSERT_TRUE(window);
    HWND work = session.Control(id::ListBox1);
    Click(session.Control(id::Button2));
    ASSERT_TRUE(WaitFor([&] { return ListEntries(work).size() == 1; }));
    SelectEntries(work, {0});
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(id::ListBox1, LBN_DBLCLK),
                   reinterpret_cast<LPARAM>(work));
    HWND viewer = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        for (HWND top : TopLevelWindows(session.program().id()))
            if (ClassName(top) == L"TForm2" && IsVisible(top)) viewer = top;
        return viewer != nullptr;
    }));
    // A Ctrl-drag crop, posted with the key state a user's drag has.
    const WPARAM held = MK_LBUTTON | MK_CONTROL;
    ::PostMessageW(viewer, WM_LBUTTONDOWN, held, MAKELPARAM(10, 10));
    ::PostMessageW(viewer, WM_MOUSEMOVE, held, MAKELPARAM(60, 40));
    ::PostMessageW(viewer, WM_MOUSEMOVE, held, MAKELPARAM(110, 60));
    ::PostMessageW(viewer, WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(110, 60));
    // Posted behind the drag, so that it runs after the crop.
    ::PostMessageW(viewer, WM_COMMAND, MAKEWPARAM(pictoraft::viewer_ids::Replace1, 0), 0);
    pictoraft::JpegHeader header;
    ASSERT_TRUE(WaitFor([&] {
        try {
            header = pictoraft::ReadJpegHeader(FileBytes(photo));
        } catch (const std::exception&) {
            return false; // not yet replaced whole
        }
        return header.width < 600;
    }));
    ASSERT_FALSE(header.metadata.exif.empty());
    const auto kept = pictoraft::ReadExifTiff(std::span(header.metadata.exif).subspan(6));
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->hadThumbnail);
    EXPECT_EQ(kept->gps.size(), 1u); // All keeps the place
    ASSERT_EQ(kept->exif.size(), 3u);
    EXPECT_EQ(pictoraft::ExifNumber(kept->exif[1], false),
              static_cast<std::uint32_t>(header.width));
    EXPECT_EQ(pictoraft::ExifNumber(kept->image[1], false), 1u);
    EXPECT_EQ(session.Close(), 0);
}

TEST(PhotoDetails, AKeyOutOfRangeIsClamped) {
    for (const auto& [key, selection] : {std::pair{"Metadata=9", 2}, std::pair{"Metadata=-4", 0}}) {
        PictoraftSession session;
        std::ofstream(session.settingsFile(), std::ios::binary) << "[Settings]\r\n"
                                                                << key << "\r\n";
        ASSERT_TRUE(session.Start());
        EXPECT_EQ(::SendMessageW(session.Control(id::Metadata), CB_GETCURSEL, 0, 0), selection)
            << key;
        EXPECT_EQ(session.Close(), 0);
    }
}

} // namespace
