// Commands that change the work list's pictures in place: rename, titles, title font,
// rotation.
#include "installer/common/file_name_rule.h"
#include "pictoraft/common/control_ids.h"
#include "pictoraft/common/error_box_win.h"
#include "pictoraft/mainwindow/main_window_win.h"
#include "pictoraft/picture/failure_text.h"
#include "pictoraft/picture/rotate.h"
#include "pictoraft/picture/title_stamp.h"
#include "win32/shell_dialogs.h"
#include "win32/text.h"

#include <stdexcept>

namespace pictoraft {

namespace id = control_ids;

namespace {

// The title font as a logical font at the screen's resolution, and back.
LOGFONTW LogFontOf(const TitleFont& font, HWND window) {
    LOGFONTW logFont{};
    HDC dc = ::GetDC(window);
    logFont.lfHeight = -::MulDiv(font.size, ::GetDeviceCaps(dc, LOGPIXELSY), 72);
    ::ReleaseDC(window, dc);
    logFont.lfWeight = (font.style & TitleFont::kBold) ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = (font.style & TitleFont::kItalic) ? TRUE : FALSE;
    logFont.lfUnderline = (font.style & TitleFont::kUnderline) ? TRUE : FALSE;
    logFont.lfStrikeOut = (font.style & TitleFont::kStrikeOut) ? TRUE : FALSE;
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
    const std::string shown = win32::Utf8FromWide(newName);
    // The name goes into the work folder as it is: a separator, a drive or ".." would
    // move the photo out of it, a device name would swallow it.
    if (const auto problem = installer::FileNameProblem(shown))
        throw std::runtime_error("Cannot rename to \"" + shown + "\": " + *problem + ".");
    const std::wstring oldPath = workFolder_ + list.Item(focused);
    const std::wstring newPath = workFolder_ + newName;
    // The system's plain rename: it refuses a name that is taken.
    if (!::MoveFileW(oldPath.c_str(), newPath.c_str())) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
            throw std::runtime_error("Cannot rename to \"" + shown +
                                     "\": that name is taken in the work folder.");
        throw std::runtime_error("Cannot rename to \"" + shown + "\": the system refused (error " +
                                 std::to_string(error) + ").");
    }
    const bool selected = list.Selected(focused);
    list.Delete(focused);
    list.Insert(focused, newName);
    list.SetSelected(focused, selected);
    list.SetItemIndex(focused);
}

void TForm1::Button9Click() {
    const win32::ListBoxControl list = WorkList();
    if (list.ItemIndex() < 0) return;
    // One damaged picture must not leave the rest untitled: each failure is noted and
    // all of them are reported once, at the end.
    std::string failures;
    int failed = 0;
    {
        win32::WaitCursor hourglass;
        for (int i = 0; i < list.Count(); ++i) {
            const std::wstring entry = list.Item(i);
            const std::size_t dot = entry.rfind(L'.');
            try {
                StampTitle(workFolder_ + entry, titleFont_,
                           dot == std::wstring::npos ? entry : entry.substr(0, dot),
                           choices_->autoOrient, Metadata());
            } catch (const std::exception& error) {
                ++failed;
                failures += "\n" + FailureText(workFolder_ + entry, error);
            }
        }
    }
    if (failed)
        ShowStandardErrorBox(handle(), (failed == 1 ? std::string("1 picture was")
                                                    : std::to_string(failed) + " pictures were") +
                                           " not titled; the others were:\n" + failures);
    ListBox1Click();
}

void TForm1::Addtitle1Click() {
    Button9Click();
}

void TForm1::Button10Click() {
    LOGFONTW logFont = LogFontOf(titleFont_, handle());
    COLORREF color = ColorOf(titleFont_.color);
    if (!win32::ChooseFontDialog(handle(), logFont, color, TitleFont::kMinSize,
                                 TitleFont::kMaxSize))
        return;
    titleFont_.name = logFont.lfFaceName;
    titleFont_.charSet = logFont.lfCharSet;
    titleFont_.color = static_cast<std::int32_t>(color);
    HDC dc = ::GetDC(handle());
    titleFont_.size = ::MulDiv(logFont.lfHeight < 0 ? -logFont.lfHeight : logFont.lfHeight, 72,
                               ::GetDeviceCaps(dc, LOGPIXELSY));
    ::ReleaseDC(handle(), dc);
    titleFont_.style = (logFont.lfWeight >= FW_BOLD ? TitleFont::kBold : 0) |
                       (logFont.lfItalic ? TitleFont::kItalic : 0) |
                       (logFont.lfUnderline ? TitleFont::kUnderline : 0) |
                       (logFont.lfStrikeOut ? TitleFont::kStrikeOut : 0);
}

void TForm1::Rotateright1Click() {
    const win32::ListBoxControl list = WorkList();
    if (list.Count() == 0) return;
    const std::wstring path = workFolder_ + list.Item(list.ItemIndex());
    try {
        RotateFileRight(path, choices_->autoOrient, Metadata());
    } catch (const std::exception& error) {
        throw std::runtime_error(FailureText(path, error));
    }
    workListSize_.ForgetAll();
    RefreshImageCount();
    LoadPreview(path);
}

void TForm1::Rotateleft1Click() {
    const win32::ListBoxControl list = WorkList();
    if (list.Count() == 0) return;
    const std::wstring path = workFolder_ + list.Item(list.ItemIndex());
    try {
        RotateFileLeft(path, choices_->autoOrient, Metadata());
    } catch (const std::exception& error) {
        throw std::runtime_error(FailureText(path, error));
    }
    workListSize_.ForgetAll();
    RefreshImageCount();
    LoadPreview(path);
}

} // namespace pictoraft
