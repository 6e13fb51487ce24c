// The main window's controls: one table of kind, design name, place and text, and the
// hints the status bar shows for them.
#include "pictoraft/common/control_ids.h"
#include "pictoraft/mainwindow/main_window_win.h"
#include "win32/control_table.h"
#include "win32/display_dpi.h"

#include <commctrl.h>

#include <array>
#include <span>
#include <tuple>

namespace pictoraft {

namespace {

using win32::ControlKind;
using win32::ControlSpec;
namespace id = control_ids;

constexpr int kNormal = 0;
constexpr int kBold = 1;
constexpr DWORD kOwnerDrawn = SS_OWNERDRAW | SS_NOTIFY;
constexpr DWORD kMultiSelect = LBS_EXTENDEDSEL;
// The work list draws its own entries, to mark the pictures whose worker failed.
constexpr DWORD kMarkedMultiSelect = LBS_EXTENDEDSEL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
// Number box arrows: the system's up-down control keeps 16 pixels at every scale.
constexpr int kArrowsWidth = 16;

// The radio group "sizes" lays out its seven items in three columns of three rows.
constexpr int kSizesLeft = 26, kSizesTop = 306;
constexpr int SizeItemX(int item) {
    return kSizesLeft + 8 + 87 * (item / 3);
}
constexpr int SizeItemY(int item) {
    return kSizesTop + 14 + 23 * (item % 3);
}

// Table order is creation order, which is tab order and (for overlapping controls)
// the order they are drawn in.
constexpr std::array kControls{
    ControlSpec{ControlKind::Panel, id::Panel1, 26, 13, 271, 74, L"", 0, kOwnerDrawn},
    ControlSpec{ControlKind::Panel, id::Image2, 35, 20, 141, 58, L"", 0, kOwnerDrawn},
    ControlSpec{ControlKind::Label, id::Label4, 194, 38, 89, 32, L"", 0, 0, 0, kNormal},
    ControlSpec{ControlKind::Edit, id::Edit1, 24, 96, 248, 21},
    ControlSpec{ControlKind::Button, id::Button1, 276, 96, 20, 23, L"<>"},
    ControlSpec{ControlKind::ListBox, id::clBox1, 24, 122, 248, 173, L"", 0, kMultiSelect},
    ControlSpec{ControlKind::Button, id::Sel1, 276, 122, 20, 173, L">", 0, 0, 0, kBold},
    ControlSpec{ControlKind::GroupBox, id::sizes, kSizesLeft, kSizesTop, 271, 87,
                L"Resize options ( dimensions in pixels )"},
    ControlSpec{ControlKind::RadioButton, id::sizesItem0, SizeItemX(0), SizeItemY(0), 77, 23,
                L"320", 0, WS_GROUP | WS_TABSTOP},
    ControlSpec{ControlKind::RadioButton, id::sizesItem1, SizeItemX(1), SizeItemY(1), 77, 23,
                L"400"},
    ControlSpec{ControlKind::RadioButton, id::sizesItem2, SizeItemX(2), SizeItemY(2), 77, 23,
                L"640"},
    ControlSpec{ControlKind::RadioButton, id::sizesItem3, SizeItemX(3), SizeItemY(3), 77, 23,
                L"800"},
    ControlSpec{ControlKind::RadioButton, id::sizesItem4, SizeItemX(4), SizeItemY(4), 77, 23,
                L"1024"},
    ControlSpec{ControlKind::RadioButton, id::sizesItem5, SizeItemX(5), SizeItemY(5), 77, 23,
                L"No resize "},
    // Only the button's circle: the free-size box sits where its text would be.
    ControlSpec{ControlKind::RadioButton, id::sizesItem6, SizeItemX(6), SizeItemY(6), 18, 23, L""},
    ControlSpec{ControlKind::Edit, id::SpinEdit1, 229, 321, 48, 22, L"480", 0,
                ES_NUMBER | WS_GROUP},
    ControlSpec{ControlKind::UpDown, id::SpinEdit1Arrows, 0, 0, 0, 0},
    // Not of the design: the photo details choice fills the group's free cell under the
    // free size, so that no control of the design moves.
    ControlSpec{ControlKind::Label, id::MetadataLabel, SizeItemX(7), SizeItemY(7) + 3, 80, 13,
                L"Photo details"},
    ControlSpec{ControlKind::ComboBox, id::Metadata, SizeItemX(8), SizeItemY(8), 84, 100, L"", 0,
                WS_GROUP},
    ControlSpec{ControlKind::CheckBox, id::SharpBox, 31, 408, 82, 17, L"Auto sharpen", 0, WS_GROUP},
    ControlSpec{ControlKind::CheckBox, id::Titlebefore, 153, 408, 137, 17,
                L"Add titles before sending"},
    ControlSpec{ControlKind::Button, id::Button11, 26, 440, 93, 19, L"Check for update"},
    ControlSpec{ControlKind::Button, id::Button7, 127, 440, 168, 19, L"SEND to email client"},
    ControlSpec{ControlKind::GroupBox, id::GroupBox1, 322, 8, 345, 212,
                L"Image size: 0 x 0 pixels"},
    ControlSpec{ControlKind::Panel, id::Image1, 380, 31, 232, 174, L"", 0, kOwnerDrawn},
    ControlSpec{ControlKind::Label, id::Label3, 324, 226, 98, 13, L"Active threads ( 0 )"},
    ControlSpec{ControlKind::ProgressBar, id::ProgressBar1, 424, 227, 242, 13},
    ControlSpec{ControlKind::Label, id::Label1, 324, 251, 90, 13, L"Max thread count"},
    ControlSpec{ControlKind::Edit, id::thrdmax, 423, 247, 38, 22, L"10", 0, ES_NUMBER},
    ControlSpec{ControlKind::UpDown, id::thrdmaxArrows, 0, 0, 0, 0},
    ControlSpec{ControlKind::Label, id::Label5, 503, 252, 90, 13, L"Resampling filters"},
    ControlSpec{ControlKind::ComboBox, id::Filters, 596, 247, 72, 200},
    ControlSpec{ControlKind::ListBox, id::ListBox1, 324, 274, 266, 147, L"", 0, kMarkedMultiSelect},
    ControlSpec{ControlKind::Button, id::Button2, 597, 276, 72, 20, L"Load all"},
    ControlSpec{ControlKind::Button, id::Button3, 597, 300, 72, 20, L"Delete all"},
    ControlSpec{ControlKind::Button, id::Button4, 597, 324, 72, 20, L"Clear list"},
    ControlSpec{ControlKind::Button, id::Button5, 597, 348, 72, 20, L"Resize list"},
    ControlSpec{ControlKind::Button, id::Button9, 596, 372, 73, 20, L"Add titles"},
    ControlSpec{ControlKind::Button, id::Button6, 596, 396, 73, 20, L"Open folder"},
    ControlSpec{ControlKind::Label, id::Label2, 325, 425, 120, 13, L"File name change text"},
    ControlSpec{ControlKind::Edit, id::Edit2, 324, 440, 268, 21},
    ControlSpec{ControlKind::Button, id::Button8, 599, 441, 25, 18, L"<>"},
    ControlSpec{ControlKind::Button, id::Button10, 626, 441, 44, 18, L"Font"},
    ControlSpec{ControlKind::StatusBar, id::StatusBar1, 0, 0, 0, 0},
    // The side panel and its splitter bar come last: the open panel lies over the
    // source-folder area. The bar's place follows the panel's width.
    ControlSpec{ControlKind::Panel, id::Panel2, 0, 0, 1, TForm1::kClientHeight - 19, L"", 0,
                WS_CLIPCHILDREN},
    ControlSpec{ControlKind::Panel, id::JvNetscapeSplitter1, 1, 0, 12, TForm1::kClientHeight - 19,
                L"", 0, kOwnerDrawn},
};

// The side panel's groups, children of Panel2.
constexpr std::array kSidePanelControls{
    ControlSpec{ControlKind::GroupBox, id::GroupBox2, 12, 9, 279, 107,
                L"Copy files to/from holding folder"},
    ControlSpec{ControlKind::GroupBox, id::GroupBox3, 12, 126, 277, 339, L"Use FTP server"},
};

constexpr win32::ControlHint kHints[] = {
    {id::Button1, L"Select file folder"},
    {id::Sel1, L"Copy over selected files"},
    {id::sizes, L"Maximum dimension - smaller images not resized"},
    {id::sizesItem0, L"Maximum dimension - smaller images not resized"},
    {id::sizesItem1, L"Maximum dimension - smaller images not resized"},
    {id::sizesItem2, L"Maximum dimension - smaller images not resized"},
    {id::sizesItem3, L"Maximum dimension - smaller images not resized"},
    {id::sizesItem4, L"Maximum dimension - smaller images not resized"},
    {id::sizesItem5, L"Maximum dimension - smaller images not resized"},
    {id::sizesItem6, L"Maximum dimension - smaller images not resized"},
    {id::SharpBox, L"Sharpen image after resizing"},
    {id::Titlebefore, L"Add titles to all images before sending images to email client"},
    {id::ProgressBar1, L"Thread activity"},
    {id::thrdmax, L"Maximum threads permitted to run at the same time"},
    {id::Filters, L"Resample filter used in resizing"},
    {id::MetadataLabel, L"Photo details results keep"},
    {id::Metadata, L"Photo details kept: None; Safe - date, camera, lens, exposure, credits, "
                   L"never the place or a thumbnail; All - all but the thumbnail"},
    {id::Button2, L"Load all files in folder"},
    {id::Button3, L"Delete all files in folder"},
    {id::Button5, L"Resize all images in the list"},
    {id::Button9, L"Add titles to all images in list"},
    {id::Edit2, L"Enter text for new file name ( title is file name w/o ext ) "},
    {id::Button8, L"Change file name"},
    {id::Button10, L"Font used for title"},
    {id::Image2, L"Double click to open Readme file"},
    {id::Edit3, L"Select folder to copy to/copy from"},
};

constexpr const wchar_t* kFilterNames[] = {L"NoFilter", L"Box",      L"Triangle", L"Hermite",
                                           L"Bell",     L"B-Spline", L"Lanczos3", L"Mitchell"};
// In the order of the settings file's Metadata numbers.
constexpr const wchar_t* kMetadataNames[] = {L"None", L"Safe", L"All"};

// Text boxes and lists get the sunken 3-D edge of the design instead of a flat line;
// with it the lists' 13-pixel lines fill their height exactly.
void UseSunkenEdge(HWND control) {
    const LONG style = ::GetWindowLongW(control, GWL_STYLE);
    ::SetWindowLongW(control, GWL_STYLE, style & ~WS_BORDER);
    ::SetWindowLongW(control, GWL_EXSTYLE,
                     ::GetWindowLongW(control, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
    ::SetWindowPos(control, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

BOOL CALLBACK ClipSibling(HWND control, LPARAM) {
    ::SetWindowLongW(control, GWL_STYLE, ::GetWindowLongW(control, GWL_STYLE) | WS_CLIPSIBLINGS);
    return TRUE;
}

} // namespace

const wchar_t* HintOf(int controlId) {
    return win32::HintFor(kHints, controlId);
}

void TForm1::CreateLayout() {
    const HFONT fonts[] = {font_.get(), boldFont_.get()};
    win32::CreateControls(handle(), kControls, win32::ControlResources{fonts, {}});
    win32::CreateControls(::GetDlgItem(handle(), id::Panel2), kSidePanelControls,
                          win32::ControlResources{fonts, {}});
    CreateHoldingFolderGroup(::GetDlgItem(handle(), id::Panel2));
    // Overlapping controls (the open side panel) must not draw over one another. The
    // frames go to the bottom so that what lies in them is drawn over them.
    ::EnumChildWindows(handle(), ClipSibling, 0);
    for (int frame : {id::Panel1, id::sizes, id::GroupBox1})
        ::SetWindowPos(::GetDlgItem(handle(), frame), HWND_BOTTOM, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    for (int control : {id::Edit1, id::Edit2, id::SpinEdit1, id::thrdmax, id::clBox1, id::ListBox1})
        UseSunkenEdge(::GetDlgItem(handle(), control));
    // The box and its arrows share the design's place: the arrows at its right end.
    for (auto [box, arrows, x, y, width] :
         {std::tuple{id::SpinEdit1, id::SpinEdit1Arrows, 229, 321, 48},
          std::tuple{id::thrdmax, id::thrdmaxArrows, 423, 247, 38}}) {
        HWND boxWindow = ::GetDlgItem(handle(), box);
        HWND arrowsWindow = ::GetDlgItem(handle(), arrows);
        const int arrowsWidth = win32::Scaled(kArrowsWidth);
        const RECT place = win32::ScaledRect(x, y, width, 22);
        ::SetWindowPos(boxWindow, nullptr, place.left, place.top,
                       place.right - place.left - arrowsWidth, place.bottom - place.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        ::SetWindowPos(arrowsWindow, nullptr, place.right - arrowsWidth, place.top, arrowsWidth,
                       place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (int list : {id::clBox1, id::ListBox1})
        win32::ListBoxControl(handle(), list).SetItemHeight(win32::Scaled(13));

    win32::UpDownControl(handle(), id::SpinEdit1Arrows).SetRange(35, 5000);
    win32::UpDownControl(handle(), id::SpinEdit1Arrows).SetPosition(480);
    win32::UpDownControl(handle(), id::thrdmaxArrows).SetRange(2, 25);
    win32::UpDownControl(handle(), id::thrdmaxArrows).SetPosition(10);
    win32::ProgressBarControl(handle(), id::ProgressBar1).SetRange(0, 10);
    win32::ComboBoxControl filters(handle(), id::Filters);
    for (const wchar_t* name : kFilterNames)
        filters.Add(name);
    filters.Select(5);
    win32::ComboBoxControl metadata(handle(), id::Metadata);
    for (const wchar_t* name : kMetadataNames)
        metadata.Add(name);
    metadata.Select(0);
    win32::CheckBoxControl(handle(), id::SharpBox).SetChecked(true);
    win32::CheckBoxControl(handle(), id::sizesItem1).SetChecked(true);
    Item(id::SpinEdit1).Enable(false);
    Item(id::SpinEdit1Arrows).Enable(false);

    win32::StatusBarControl status(handle(), id::StatusBar1);
    status.SetParts({50, 150, 250, 350});
    status.SetPartText(1, L"Selected:");
    status.SetPartText(2, L"Images:");
    status.SetPartText(3, L"Size:");

    ::SetWindowPos(::GetDlgItem(handle(), id::Panel2), HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SetWindowPos(::GetDlgItem(handle(), id::JvNetscapeSplitter1), HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

} // namespace pictoraft
