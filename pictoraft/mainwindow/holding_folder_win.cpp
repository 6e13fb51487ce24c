// The holding folder: the side panel's group that copies the work list to a folder of
// the user's choice and that folder's pictures back into the work folder.
#include "pictoraft/common/control_ids.h"
#include "pictoraft/mainwindow/file_lists_win.h"
#include "pictoraft/mainwindow/main_window_win.h"
#include "win32/command_forwarding.h"
#include "win32/control_table.h"
#include "win32/display_dpi.h"
#include "win32/shell_dialogs.h"

#include <array>

namespace pictoraft {

namespace {

using win32::ControlKind;
using win32::ControlSpec;
namespace id = control_ids;

// The group's place in the side panel; its controls are placed inside it.
constexpr int kGroupX = 12, kGroupY = 9;

constexpr std::array kHoldingFolderControls{
    ControlSpec{ControlKind::Label, id::Label6, kGroupX + 13, kGroupY + 23, 70, 13,
                L"Select folder"},
    ControlSpec{ControlKind::Edit, id::Edit3, kGroupX + 9, kGroupY + 40, 255, 21, L"", 0, 0,
                WS_EX_CLIENTEDGE},
    ControlSpec{ControlKind::Button, id::Button12, kGroupX + 241, kGroupY + 41, 25, 20, L"<>"},
    ControlSpec{ControlKind::Button, id::Button13, kGroupX + 9, kGroupY + 69, 75, 20, L"Copy TO"},
    ControlSpec{ControlKind::Button, id::Button19, kGroupX + 91, kGroupY + 69, 75, 20,
                L"Copy FROM"},
    ControlSpec{ControlKind::Button, id::Button14, kGroupX + 193, kGroupY + 69, 75, 20,
                L"Open folder"},
};

} // namespace

void TForm1::CreateHoldingFolderGroup(HWND sidePanel) {
    const HFONT fonts[] = {font_.get()};
    win32::CreateControls(sidePanel, kHoldingFolderControls, win32::ControlResources{fonts, {}});
    // The panel is a plain static control: it passes the buttons' clicks on to us.
    win32::ForwardCommandsToParent(sidePanel);
    // The frame lies under what it holds; the browse button over the box's right end.
    ::SetWindowPos(::GetDlgItem(sidePanel, id::GroupBox2), HWND_BOTTOM, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SetWindowPos(::GetDlgItem(sidePanel, id::Button12), HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The box keeps its text clear of the browse button lying over its right end.
    HWND box = ::GetDlgItem(sidePanel, id::Edit3);
    ::SetWindowLongW(box, GWL_STYLE, ::GetWindowLongW(box, GWL_STYLE) & ~WS_BORDER);
    ::SetWindowPos(box, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ::SendMessageW(box, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, win32::Scaled(24)));
}

win32::Control TForm1::SidePanelItem(int controlId) const {
    return win32::Control(::GetDlgItem(Item(control_ids::Panel2).handle(), controlId));
}

// Used as a prefix of file names, so a folder typed without its final "\" gets one:
// "C:\Desktop" must not make "C:\Desktopphoto.jpg".
std::wstring TForm1::HoldingFolder() const {
    std::wstring folder = SidePanelItem(id::Edit3).Text();
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    return folder;
}

void TForm1::Button12Click() {
    const auto folder = win32::BrowseForFolder(handle(), L"Select folder to copy to/copy from");
    if (!folder) return;
    // Used as a prefix: the text always ends with "\" (a drive's root has it already).
    SidePanelItem(id::Edit3).SetText(folder->ends_with(L'\\') ? *folder : *folder + L'\\');
}

void TForm1::Button13Click() {
    const std::wstring folder = HoldingFolder();
    if (folder.empty()) return;
    win32::WaitCursor hourglass;
    const win32::ListBoxControl list = WorkList();
    for (int i = 0; i < list.Count(); ++i) {
        const std::wstring entry = list.Item(i);
        // A copy that fails is skipped: the others still go.
        ::CopyFileW((workFolder_ + entry).c_str(), (folder + entry).c_str(), FALSE);
    }
}

void TForm1::Button19Click() {
    const std::wstring folder = HoldingFolder();
    if (folder.empty()) return;
    win32::WaitCursor hourglass;
    for (const std::wstring& name : FilesByMask(folder + L"*.jpg"))
        ::CopyFileW((folder + name).c_str(), (workFolder_ + name).c_str(), FALSE);
    // Listed pictures may have been replaced.
    workListSize_.ForgetAll();
    RefreshImageCount();
}

void TForm1::Button14Click() {
    OpenFolderInFileBrowser(HoldingFolder());
}

} // namespace pictoraft
