// Commands that change the work list's pictures in place: rename, titles, title font,
// rotation.
#include "pictoraft/mainwindow/control_ids.h"
#include "pictoraft/mainwindow/main_window_win.h"
#include "pictoraft/picture/rotate.h"
#include "pictoraft/picture/title_stamp.h"
#include "win32/shell_dialogs.h"

namespace pictoraft {

namespace id = control_ids;

namespace {

// The title font as a logical font at the screen's resolution, and back.
LOGFONTW LogFontOf(const TitleFont& font, HWND window) {
    LOGFONTW logFont{};
    HDC dc = ::GetDC(window);
    logFont.lfHeight = -::MulDiv(font.size, ::GetDeviceCaps(dc, LOGPIXELSY), 72);
    ::ReleaseDC(window, dc);
    logFont.lfWeight = (font.style & TitleFont::bold) ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = (font.style & TitleFont::italic) ? TRUE : FALSE;
    logFont.lfUnderline = (font.style & TitleFont::underline) ? TRUE : FALSE;
    logFont.lfStrikeOut = (font.style & TitleFont::strikeOut) ? TRUE : FALSE;
    logFont.lfCharSet = static_cast<BYTE>(font.charSet);
    font.name.copy(logFont.lfFaceName, LF_FACESIZE - 1);
    return logFont;
}

COLORREF ColorOf(std::int32_t color) {
    if (color < 0) return ::GetSysColor(color & 0xFF);
    return static_cast<COLORREF>(color);
}

} // namespace

void TForm1::Button8Click() {
    const win32::ListBoxControl list = WorkList();
    const int focused = list.ItemIndex();
    if (focused < 0) return;
    const std::wstring newName = Item(id::Edit2).Text() + L".jpg";
    const std::wstring oldPath = workFolder_ + list.Item(focused);
    const std::wstring newPath = workFolder_ + newName;
    // The system's plain rename: it refuses a name that is taken.
    if (!::MoveFileW(oldPath.c_str(), newPath.c_str())) return;
    const bool selected = list.Selected(focused);
    list.Delete(focused);
    list.Insert(focused, newName);
    list.SetSelected(focused, selected);
    list.SetItemIndex(focused);
}

void TForm1::Button9Click() {
    const win32::ListBoxControl list = WorkList();
    if (list.ItemIndex() < 0) return;
    win32::WaitCursor hourglass;
    for (int i = 0; i < list.Count(); ++i) {
        const std::wstring entry = list.Item(i);
        const std::size_t dot = entry.rfind(L'.');
        StampTitle(workFolder_ + entry, titleFont_,
                   dot == std::wstring::npos ? entry : entry.substr(0, dot), choices_->autoOrient);
    }
    ListBox1Click();
}

void TForm1::Addtitle1Click() {
    Button9Click();
}

void TForm1::Button10Click() {
    LOGFONTW logFont = LogFontOf(titleFont_, handle());
    COLORREF color = ColorOf(titleFont_.color);
    if (!win32::ChooseFontDialog(handle(), logFont, color)) return;
    titleFont_.name = logFont.lfFaceName;
    titleFont_.charSet = logFont.lfCharSet;
    titleFont_.color = static_cast<std::int32_t>(color);
    HDC dc = ::GetDC(handle());
    titleFont_.size = ::MulDiv(logFont.lfHeight < 0 ? -logFont.lfHeight : logFont.lfHeight, 72,
                               ::GetDeviceCaps(dc, LOGPIXELSY));
    ::ReleaseDC(handle(), dc);
    titleFont_.style = (logFont.lfWeight >= FW_BOLD ? TitleFont::bold : 0) |
                       (logFont.lfItalic ? TitleFont::italic : 0) |
                       (logFont.lfUnderline ? TitleFont::underline : 0) |
                       (logFont.lfStrikeOut ? TitleFont::strikeOut : 0);
}

void TForm1::Rotateright1Click() {
    const win32::ListBoxControl list = WorkList();
    if (list.Count() == 0) return;
    const std::wstring path = workFolder_ + list.Item(list.ItemIndex());
    RotateFileRight(path, choices_->autoOrient);
    LoadPreview(path);
}

void TForm1::Rotateleft1Click() {
    const win32::ListBoxControl list = WorkList();
    if (list.Count() == 0) return;
    const std::wstring path = workFolder_ + list.Item(list.ItemIndex());
    RotateFileLeft(path, choices_->autoOrient);
    LoadPreview(path);
}

} // namespace pictoraft
