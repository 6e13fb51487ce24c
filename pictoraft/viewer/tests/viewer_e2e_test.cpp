// The viewer and cropper window driven as a user drives it: opened from the work list,
// fitted, cropped with a Ctrl-drag, stretched, sharpened, turned and written back.
#include "pictoraft/mainwindow/tests/pictoraft_session.h"

#include "pictoraft/picture/jpeg_picture.h"
#include "pictoraft/picture/resize_bilinear.h"
#include "pictoraft/picture/rotate.h"
#include "pictoraft/picture/sharpen.h"
#include "pictoraft/picture/tests/fixtures.h"
#include "pictoraft/viewer/viewer_geometry.h"
#include "pictoraft/viewer/viewer_ids.h"
#include "testing/display_scale.h"
#include "testing/pointer_input.h"
#include "testing/screenshot.h"
#include "win32/gdi.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace testing_ui;
using namespace pictoraft_e2e;
namespace menu = pictoraft::viewer_ids;
using pictoraft::Bitmap;

std::wstring WindowCaption(int width, int height) {
    return L"Window: " + std::to_wstring(width) + L" x " + std::to_wstring(height) + L" px";
}

// What "Replace original" writes for these pixels: a new picture, so always baseline.
std::vector<std::uint8_t> Encoded(const Bitmap& pixels) {
    pictoraft::JpegPicture picture;
    picture.GivePixels(pixels);
    return picture.EncodedBytes();
}

COLORREF ScreenPixel(HWND window, POINT client) {
    ::ClientToScreen(window, &client);
    win32::WindowDc screen(nullptr);
    return ::GetPixel(screen.get(), client.x, client.y);
}

class Viewer : public ::testing::Test {
protected:
    // Photos written straight into the work folder (beside any the test put there)
    // and listed by "Load all".
    void StartWith(const std::vector<std::pair<std::wstring, SIZE>>& photos) {
        fs::create_directories(session.workFolder());
        int seed = 0;
        for (const auto& [name, size] : photos)
            WritePhoto(Work(name), size.cx, size.cy, ++seed);
        window = session.Start();
        ASSERT_TRUE(window);
        work = session.Control(id::ListBox1);
        Click(session.Control(id::Button2));
        const auto files = std::distance(fs::directory_iterator(session.workFolder()), {});
        ASSERT_TRUE(WaitFor([&] { return std::ssize(ListEntries(work)) == files; }));
    }
    void TearDown() override {
        if (window) {
            EXPECT_EQ(session.Close(), 0);
        }
    }
    fs::path Work(const std::wstring& name) const { return session.workFolder() / name; }

    HWND FindViewer() {
        for (HWND top : TopLevelWindows(session.program().id()))
            if (ClassName(top) == L"TForm2") return top;
        return nullptr;
    }
    // Opens an entry as a double-click does: the click selects it (and loads the
    // preview), the list then reports the double-click. (Wine's list box under Xvfb
    // misses the second click of injected double-clicks now and then.)
    HWND OpenByDoubleClick(const std::wstring& entry) {
        SelectEntries(work, {IndexOf(work, entry)});
        ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(id::ListBox1, LBN_DBLCLK),
                       reinterpret_cast<LPARAM>(work));
        return WaitForViewer();
    }
    HWND WaitForViewer() {
        HWND viewer = nullptr;
        WaitFor([&] { return (viewer = FindViewer()) && IsVisible(viewer); });
        EXPECT_TRUE(viewer && IsVisible(viewer));
        return viewer;
    }
    bool CaptionIs(HWND viewer, const std::wstring& caption) {
        return WaitFor([&] { return ReadText(viewer) == caption; }, 5s);
    }
    // Ctrl-drag from `from` to `to`, through a point between; Ctrl is let go before
    // the button when `releaseCtrlFirst`. Returns the caption seen at the end of the
    // drag, with the band still drawn; `screenshot` names a screenshot taken then.
    // The mouse messages are posted with the key state a user's drag gives them: under
    // Wine a key pressed through the input queue is forgotten again as soon as the X
    // server reports the pointer, so real input can't hold Ctrl through a drag here.
    std::wstring CtrlDrag(HWND viewer, POINT from, POINT to, bool releaseCtrlFirst = false,
                          const std::string& screenshot = {}) {
        const WPARAM held = MK_LBUTTON | MK_CONTROL;
        Mouse(viewer, WM_LBUTTONDOWN, held, from);
        Mouse(viewer, WM_MOUSEMOVE, held, POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
        Mouse(viewer, WM_MOUSEMOVE, held, to);
        const std::wstring caption = SettledCaption(viewer);
        if (!screenshot.empty()) SaveShot(viewer, screenshot);
        Mouse(viewer, WM_LBUTTONUP, releaseCtrlFirst ? 0 : MK_CONTROL, to);
        SettledCaption(viewer);
        return caption;
    }
    static void Mouse(HWND viewer, UINT message, WPARAM keys, POINT at) {
        ::PostMessageW(viewer, message, keys, MAKELPARAM(at.x, at.y));
    }
    // The caption once it has stopped changing.
    std::wstring SettledCaption(HWND viewer) {
        std::wstring caption = ReadText(viewer);
        for (int still = 0, round = 0; still < 4 && round < 50; ++round) {
            ::Sleep(100);
            const std::wstring now = ReadText(viewer);
            still = now == caption ? still + 1 : 0;
            caption = now;
        }
        return caption;
    }
    void SaveShot(HWND viewer, const std::string& name) {
        ::Sleep(200);
        SaveWindowScreenshot(viewer, fs::path(PICTORAFT_SCREENSHOTS) / (name + ".png"));
    }
    // "Show full size" by Enter, which makes the client area the picture's size.
    SIZE PictureSize(HWND viewer) {
        PressKey(viewer, VK_RETURN);
        ::Sleep(300);
        return ClientSize(viewer);
    }
    // Runs a command and returns once it has run (no message box expected).
    void Run(HWND viewer, int command) {
        ::SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    }
    Bitmap Decoded(const std::wstring& name) { return DecodeFile(Work(name)); }

    PictoraftSession session;
    HWND window = nullptr;
    HWND work = nullptr;
};

TEST_F(Viewer, FitsAPhotoAndCropsItWithACtrlDrag) {
    StartWith({{L"wide.jpg", {1600, 1200}}});
    const Bitmap original = Decoded(L"wide.jpg");
    HWND viewer = OpenByDoubleClick(L"wide.jpg");
    ASSERT_TRUE(viewer);
    EXPECT_EQ(ReadText(viewer), WindowCaption(366, 291));
    const SIZE client = ClientSize(viewer);
    EXPECT_EQ(client.cx, 366);
    EXPECT_EQ(client.cy, 291);
    EXPECT_TRUE(::GetWindowLongW(viewer, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(::GetWindowLongW(viewer, GWL_STYLE) & WS_THICKFRAME);
    EXPECT_TRUE(IsEnabled(window)) << "the viewer is not modal";
    ::Sleep(300);
    // Displayed 366 x 274 from the top-left corner: row 274 is the window's background.
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(ScreenPixel(viewer, {200, 280}), face);
    EXPECT_EQ(ScreenPixel(viewer, {365, 274}), face);
    EXPECT_NE(ScreenPixel(viewer, {5, 273}), face);
    SaveShot(viewer, "viewer-fitted-photo");

    const std::wstring caption = CtrlDrag(viewer, {10, 10}, {110, 60}, false, "viewer-crop-drag");
    EXPECT_EQ(caption, L"Crop size: 437 x 219 px");
    // The cropped picture is a new picture: the caption no longer shows a crop size.
    EXPECT_EQ(ReadText(viewer), WindowCaption(366, 291));
    SaveShot(viewer, "viewer-after-crop");

    Run(viewer, menu::Replace1);
    const Bitmap expected = pictoraft::CropBitmap(original, {44, 44, 481, 263});
    EXPECT_EQ(DiskBytes(Work(L"wide.jpg")), Encoded(expected));
    const SIZE full = PictureSize(viewer);
    EXPECT_EQ(full.cx, 437);
    EXPECT_EQ(full.cy, 219);
    EXPECT_EQ(ReadText(viewer), WindowCaption(437, 219));
    // The main window's preview was reloaded from the replaced file.
    EXPECT_EQ(ReadText(session.Control(id::GroupBox1)), L"Image size: 437 x 219 pixels");
}

// At 150 % the viewer opens at its design size scaled; the photo is fitted into that
// screen area, and a drag on the screen crops the picture's own pixels under it.
TEST_F(Viewer, OpensScaledAt144DpiAndCropsWhatLiesUnderTheDrag) {
    DisplayDpiSetting setting(144);
    StartWith({{L"wide.jpg", {1600, 1200}}});
    HWND viewer = OpenByDoubleClick(L"wide.jpg");
    ASSERT_TRUE(viewer);
    const SIZE client = ClientSize(viewer);
    EXPECT_EQ(client.cx, 549);
    EXPECT_EQ(client.cy, 437);
    EXPECT_EQ(ReadText(viewer), WindowCaption(549, 437));
    ::Sleep(300);
    SaveShot(viewer, "viewer-fitted-photo-144dpi");
    const pictoraft::Extent shown = pictoraft::DisplayedSize({1600, 1200}, {549, 437});
    const pictoraft::Extent crop =
        pictoraft::CropCaptionSize({15, 15, 165, 90}, {1600, 1200}, shown);
    EXPECT_EQ(CtrlDrag(viewer, {15, 15}, {165, 90}), L"Crop size: " + std::to_wstring(crop.width) +
                                                         L" x " + std::to_wstring(crop.height) +
                                                         L" px");
    EXPECT_EQ(crop.width, 437);
}

// Columns of one pixel, black and white by turns, reduced 4.37 times: smoothed they
// give grey; dropping pixels would give black and white stripes.
TEST_F(Viewer, DrawsAReducedPhotoSmoothed) {
    fs::create_directories(session.workFolder());
    Bitmap stripes(1600, 1200);
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            for (int c = 0; c < 3; ++c)
                stripes.row(y)[3 * x + c] = x % 2 ? 255 : 0;
    pictoraft::JpegPicture picture;
    picture.GivePixels(stripes);
    picture.save(Work(L"stripes.jpg"));
    StartWith({});
    HWND viewer = OpenByDoubleClick(L"stripes.jpg");
    ASSERT_TRUE(viewer);
    ::Sleep(300);
    int extremes = 0;
    for (int x = 0; x < 366; ++x) {
        const int grey = GetGValue(ScreenPixel(viewer, {x, 100}));
        if (grey < 64 || grey > 192) ++extremes;
    }
    EXPECT_LT(extremes, 10) << "of 366 displayed pixels are nearly black or white";
    SaveShot(viewer, "viewer-stripes");
}

TEST_F(Viewer, GesturesThatDoNotCrop) {
    StartWith({{L"wide.jpg", {1600, 1200}}});
    const Bitmap original = Decoded(L"wide.jpg");
    HWND viewer = OpenByDoubleClick(L"wide.jpg");
    ASSERT_TRUE(viewer);
    ::Sleep(300);
    const COLORREF before = ScreenPixel(viewer, {60, 10});

    // Without Ctrl: nothing drawn, the caption unchanged.
    Mouse(viewer, WM_LBUTTONDOWN, MK_LBUTTON, {10, 10});
    Mouse(viewer, WM_MOUSEMOVE, MK_LBUTTON, {60, 30});
    Mouse(viewer, WM_MOUSEMOVE, MK_LBUTTON, {110, 60});
    ::Sleep(300);
    EXPECT_EQ(ReadText(viewer), WindowCaption(366, 291));
    EXPECT_EQ(ScreenPixel(viewer, {60, 10}), before);
    Mouse(viewer, WM_LBUTTONUP, 0, {110, 60});

    // Ctrl let go before the button: the band shows during the drag, then no crop.
    EXPECT_EQ(CtrlDrag(viewer, {10, 10}, {110, 60}, true), L"Crop size: 437 x 219 px");
    EXPECT_EQ(ScreenPixel(viewer, {60, 10}), before) << "the band is erased";
    // A Ctrl-click without moving, and a drag wholly below the picture: no area.
    Mouse(viewer, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, {50, 50});
    Mouse(viewer, WM_LBUTTONUP, MK_CONTROL, {50, 50});
    EXPECT_EQ(CtrlDrag(viewer, {10, 280}, {100, 290}), L"Crop size: 393 x 0 px");

    Run(viewer, menu::Replace1);
    EXPECT_EQ(DiskBytes(Work(L"wide.jpg")), Encoded(original));

    // Corners the wrong way round and past the picture's edge: normalised and clipped.
    // The caption is the size the crop makes: 1574 - 1311 = 263 columns.
    EXPECT_EQ(CtrlDrag(viewer, {360, 285}, {300, 200}), L"Crop size: 263 x 324 px");
    Run(viewer, menu::Replace1);
    EXPECT_EQ(DiskBytes(Work(L"wide.jpg")),
              Encoded(pictoraft::CropBitmap(original, {1311, 876, 1574, 1200})));
}

TEST_F(Viewer, TallAndSmallPicturesAndFullSize) {
    StartWith({{L"tall.jpg", {1200, 1600}}, {L"small.jpg", {300, 200}}});
    HWND viewer = OpenByDoubleClick(L"tall.jpg");
    ASSERT_TRUE(viewer);
    ::Sleep(300);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(ScreenPixel(viewer, {218, 5}), face);
    EXPECT_NE(ScreenPixel(viewer, {217, 290}), face);

    // Enter on the work list opens the focused entry.
    PressKey(viewer, VK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return !IsVisible(viewer); }));
    SelectEntries(work, {IndexOf(work, L"small.jpg")});
    ::Sleep(300);
    PressKey(work, VK_RETURN);
    viewer = WaitForViewer();
    ASSERT_TRUE(viewer);
    ::Sleep(300);
    // Own size, top-left: mapped 1 : 1.
    EXPECT_EQ(ScreenPixel(viewer, {300, 5}), face);
    EXPECT_EQ(ScreenPixel(viewer, {5, 200}), face);
    EXPECT_NE(ScreenPixel(viewer, {299, 199}), face);
    EXPECT_EQ(CtrlDrag(viewer, {10, 20}, {110, 70}), L"Crop size: 100 x 50 px");
    SIZE full = PictureSize(viewer);
    EXPECT_EQ(full.cx, 100);
    EXPECT_EQ(full.cy, 50);

    // "Reload original" brings the preview's picture back; a double-click on the
    // picture shows it at full size.
    Run(viewer, menu::Reload1);
    DoubleClickAt(viewer, POINT{20, 20});
    EXPECT_TRUE(CaptionIs(viewer, WindowCaption(300, 200)));
    full = ClientSize(viewer);
    EXPECT_EQ(full.cx, 300);
    EXPECT_EQ(full.cy, 200);
    SaveShot(viewer, "viewer-full-size");
}

// "Show full size" on a picture larger than the screen: the window stays inside the work
// area and the picture scrolls, by keys, wheel and scroll bars.
TEST_F(Viewer, AFullSizePictureLargerThanTheScreenScrollsInsideTheWorkArea) {
    StartWith({{L"huge.jpg", {3000, 2000}}});
    const Bitmap original = Decoded(L"huge.jpg");
    HWND viewer = OpenByDoubleClick(L"huge.jpg");
    ASSERT_TRUE(viewer);
    PressKey(viewer, VK_RETURN);
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT place{};
    ASSERT_TRUE(WaitFor([&] {
        ::GetWindowRect(viewer, &place);
        return (::GetWindowLongW(viewer, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL)) ==
               (WS_HSCROLL | WS_VSCROLL);
    }));
    ::Sleep(300);
    ::GetWindowRect(viewer, &place);
    EXPECT_GE(place.left, work.left);
    EXPECT_GE(place.top, work.top);
    EXPECT_LE(place.right, work.right);
    EXPECT_LE(place.bottom, work.bottom);
    const SIZE client = ClientSize(viewer);
    EXPECT_LT(client.cx, 3000);
    EXPECT_LT(client.cy, 2000);
    EXPECT_EQ(ReadText(viewer), WindowCaption(client.cx, client.cy));
    SaveShot(viewer, "viewer-full-size-large");

    // One to one: the pixels under a point change as the picture scrolls, and come back.
    const auto column = [&] {
        std::vector<COLORREF> pixels;
        for (int y = 5; y < client.cy - 5; y += 37)
            pixels.push_back(ScreenPixel(viewer, {40, y}));
        return pixels;
    };
    const auto start = column();
    for (WORD key : {VK_RIGHT, VK_RIGHT, VK_DOWN}) {
        PressKey(viewer, key);
        EXPECT_TRUE(WaitFor([&] { return column() != start; }, 5s)) << key;
    }
    PressKey(viewer, VK_HOME);
    EXPECT_TRUE(WaitFor([&] { return column() == start; }, 5s));
    ::PostMessageW(viewer, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_TRUE(WaitFor([&] { return column() != start; }, 5s)) << "the wheel scrolls";
    ::PostMessageW(viewer, WM_VSCROLL, SB_TOP, 0);
    EXPECT_TRUE(WaitFor([&] { return column() == start; }, 5s));
    ::PostMessageW(viewer, WM_HSCROLL, SB_PAGEDOWN, 0);
    EXPECT_TRUE(WaitFor([&] { return column() != start; }, 5s)) << "the scroll bar scrolls";
    PressKey(viewer, VK_END);
    ::Sleep(300);
    SaveShot(viewer, "viewer-full-size-large-scrolled");

    // A crop while scrolled takes the region under the band, at the scrolled place.
    PressKey(viewer, VK_HOME);
    ::Sleep(300);
    PressKey(viewer, VK_RIGHT);
    ::Sleep(300);
    EXPECT_EQ(CtrlDrag(viewer, {10, 10}, {110, 60}), L"Crop size: 100 x 50 px");
    Run(viewer, menu::Replace1);
    EXPECT_EQ(DiskBytes(Work(L"huge.jpg")),
              Encoded(pictoraft::CropBitmap(original, {30, 10, 130, 60})));
}

TEST_F(Viewer, StretchesSharpensTurnsAndReplacesBaseline) {
    StartWith({{L"wide.jpg", {1600, 1200}}});
    // A progressive file: "Replace original" writes it baseline.
    const Bitmap pixels = PhotoBitmap(1600, 1200, 7);
    pictoraft::test_support::WriteBytes(
        Work(L"wide.jpg"), pictoraft::test_support::MakeJpegStream(
                               pixels, pictoraft::test_support::StreamKind::Progressive));
    ASSERT_TRUE(pictoraft::JpegPicture::load(Work(L"wide.jpg")).progressive());
    const Bitmap original = Decoded(L"wide.jpg");
    HWND viewer = OpenByDoubleClick(L"wide.jpg");
    ASSERT_TRUE(viewer);

    // Ctrl+S: "Resize to window", typed as a user types it.
    ::SetForegroundWindow(viewer);
    ::Sleep(200);
    HoldKey(VK_CONTROL);
    TypeKey('S');
    ReleaseKey(VK_CONTROL);
    ::Sleep(500);
    Run(viewer, menu::Replace1);
    Bitmap stretched = original;
    pictoraft::ResizeBilinear(stretched, 366, 291);
    EXPECT_EQ(DiskBytes(Work(L"wide.jpg")), Encoded(stretched));
    EXPECT_FALSE(pictoraft::JpegPicture::load(Work(L"wide.jpg")).progressive());
    EXPECT_EQ(std::vector<std::uint8_t>(stretched.row(0), stretched.row(0) + 3),
              std::vector<std::uint8_t>(original.row(0), original.row(0) + 3));

    // Sharpen, then Ctrl+R and the menu's "Rotate left" twice: a quarter turn left.
    Run(viewer, menu::Sharpen1);
    HoldKey(VK_CONTROL);
    TypeKey('R');
    ReleaseKey(VK_CONTROL);
    ::Sleep(300);
    Run(viewer, menu::Rotateleft1);
    Run(viewer, menu::Rotateleft1);
    Run(viewer, menu::Replace1);
    Bitmap expected = stretched;
    pictoraft::SharpenBitmap(expected, 2.0f);
    pictoraft::RotateBitmapLeft(expected);
    EXPECT_EQ(DiskBytes(Work(L"wide.jpg")), Encoded(expected));
    const SIZE full = PictureSize(viewer);
    EXPECT_EQ(full.cx, 291);
    EXPECT_EQ(full.cy, 366);
}

TEST_F(Viewer, ErrorsAndAnEntryNoLongerListed) {
    StartWith({{L"a.jpg", {300, 200}},
               {L"line.jpg", {1, 40}},
               {L"dot.jpg", {2, 2}},
               {L"cut.jpg", {64, 64}}});
    // A picture cut short: the box names it and says what happened in words.
    std::vector<std::uint8_t> cut = DiskBytes(Work(L"cut.jpg"));
    cut.resize(cut.size() / 2);
    std::ofstream(Work(L"cut.jpg"), std::ios::binary)
        .write(reinterpret_cast<const char*>(cut.data()), static_cast<std::streamsize>(cut.size()));
    SelectEntries(work, {IndexOf(work, L"cut.jpg")});
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(id::ListBox1, LBN_DBLCLK),
                   reinterpret_cast<LPARAM>(work));
    MessageBoxWindow damaged = WaitForMessageBox(session.program().id(), L"pictoraft");
    ASSERT_TRUE(damaged);
    EXPECT_EQ(damaged.text.rfind(L"cut.jpg: JPEG error #", 0), 0u) << damaged.text.c_str();
    EXPECT_NE(damaged.text.find(L": the file ends before the picture does"), std::wstring::npos)
        << damaged.text.c_str();
    PressButton(damaged, IDOK);
    ASSERT_TRUE(WaitFor([&] { return !MessageBoxShown(session.program().id()); }));
    EXPECT_FALSE(FindViewer() && IsVisible(FindViewer()));

    // Sharpen on a picture below 3 x 3: the standard error box, the picture kept.
    HWND viewer = OpenByDoubleClick(L"dot.jpg");
    ASSERT_TRUE(viewer);
    SendMenuCommand(viewer, menu::Sharpen1);
    MessageBoxWindow box = WaitForMessageBox(session.program().id(), L"pictoraft");
    ASSERT_TRUE(box);
    EXPECT_EQ(box.text, L"Bitmap must be at least 3x3");
    EXPECT_TRUE(MessageBoxShowsIcon(box, IDI_ERROR));
    PressButton(box, IDOK);
    ASSERT_TRUE(WaitFor([&] { return !MessageBoxShown(session.program().id()); }));
    PressKey(viewer, VK_ESCAPE);

    // "Resize to window" on a picture one pixel wide divides by zero.
    viewer = OpenByDoubleClick(L"line.jpg");
    SendMenuCommand(viewer, menu::Resize1);
    box = WaitForMessageBox(session.program().id(), L"pictoraft");
    ASSERT_TRUE(box);
    EXPECT_EQ(box.text, L"Division by zero");
    PressButton(box, IDOK);
    ASSERT_TRUE(WaitFor([&] { return !MessageBoxShown(session.program().id()); }));
    SIZE full = PictureSize(viewer);
    EXPECT_EQ(full.cy, 40) << "the picture keeps its pixels";
    PressKey(viewer, VK_ESCAPE);

    // The entry removed from the work list: nothing is written.
    viewer = OpenByDoubleClick(L"a.jpg");
    const auto before = DiskBytes(Work(L"a.jpg"));
    SelectEntries(work, {IndexOf(work, L"a.jpg")});
    SendMenuCommand(window, id::Removeimages1);
    ASSERT_TRUE(WaitFor([&] { return IndexOf(work, L"a.jpg") < 0; }));
    SendMenuCommand(viewer, menu::Replace1);
    box = WaitForMessageBox(session.program().id(), L"pictoraft");
    ASSERT_TRUE(box);
    EXPECT_EQ(box.text, L"File no longer listed - can't replace!");
    PressButton(box, IDOK);
    ASSERT_TRUE(WaitFor([&] { return !MessageBoxShown(session.program().id()); }));
    EXPECT_EQ(DiskBytes(Work(L"a.jpg")), before);

    // Esc closes the viewer and forgets its path: "Replace original" then does nothing.
    PressKey(viewer, VK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return !IsVisible(viewer); }));
    SendMenuCommand(viewer, menu::Replace1);
    ::Sleep(500);
    EXPECT_FALSE(MessageBoxShown(session.program().id()));
}

TEST_F(Viewer, ContextMenuInItsOrder) {
    StartWith({{L"small.jpg", {300, 200}}});
    HWND viewer = OpenByDoubleClick(L"small.jpg");
    ASSERT_TRUE(viewer);
    ::SetForegroundWindow(viewer);
    RightClickAt(viewer, POINT{40, 40});
    HWND popup = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        for (HWND top : TopLevelWindows(session.program().id()))
            if (IsVisible(top) && ClassName(top) == L"#32768") popup = top;
        return popup != nullptr;
    }));
    ::Sleep(300);
    SaveScreenshot((fs::path(PICTORAFT_SCREENSHOTS) / "viewer-menu.png").wstring());
    // Home first: the menu opens under the pointer, which may already have selected
    // the item below it. The seventh item, separators skipped, is "Show full size".
    TypeKey(VK_HOME);
    for (int i = 1; i < 7; ++i)
        TypeKey(VK_DOWN);
    TypeKey(VK_RETURN);
    EXPECT_TRUE(CaptionIs(viewer, WindowCaption(300, 200)))
        << ReadText(viewer) << ", viewer " << (IsVisible(viewer) ? "shown" : "closed");
    EXPECT_TRUE(WaitFor([&] { return !IsVisible(popup); }));
}

} // namespace
