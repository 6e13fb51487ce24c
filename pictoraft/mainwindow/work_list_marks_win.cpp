// The work list's entries: drawn by the window so that a picture whose worker failed
// stands out (red, with a note), while the entry's text stays the plain file name.
#include "pictoraft/common/control_ids.h"
#include "pictoraft/mainwindow/main_window_win.h"
#include "win32/display_dpi.h"
#include "win32/gdi.h"

namespace pictoraft {

namespace {

constexpr wchar_t kFailedNote[] = L"  (failed)";
constexpr COLORREF kFailedColour = RGB(192, 0, 0);
constexpr int kTextIndent = 2;

// File names compare as the file system does: without regard to letter case.
std::wstring PictureKey(std::wstring name) {
    ::CharLowerBuffW(name.data(), static_cast<DWORD>(name.size()));
    return name;
}

} // namespace

void TForm1::PictureStateChanged(const std::filesystem::path& destination, PictureState state) {
    const std::wstring key = PictureKey(destination.filename().wstring());
    const bool wasFailed = failedPictures_.count(key) != 0;
    if (state == PictureState::Failed)
        failedPictures_.insert(key);
    else
        failedPictures_.erase(key);
    if (wasFailed != (state == PictureState::Failed))
        ::InvalidateRect(WorkList().handle(), nullptr, TRUE);
    workListSize_.Forget(destination.filename().wstring());
    if (state != PictureState::Working) RefreshImageCountDuringBatch();
}

void TForm1::DrawWorkListEntry(const DRAWITEMSTRUCT& item) {
    RECT area = item.rcItem;
    if (item.itemID == static_cast<UINT>(-1)) {
        // An empty list that has the focus still shows where it is.
        if (item.itemState & ODS_FOCUS) ::DrawFocusRect(item.hDC, &area);
        return;
    }
    if (item.itemAction == ODA_FOCUS) {
        ::DrawFocusRect(item.hDC, &area);
        return;
    }
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    ::FillRect(item.hDC, &area, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));

    std::wstring text = WorkList().Item(static_cast<int>(item.itemID));
    const bool failed = failedPictures_.count(PictureKey(text)) != 0;
    if (failed) text += kFailedNote;
    COLORREF colour = ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    if (failed && !selected) colour = kFailedColour;

    const win32::SelectedObject font(item.hDC, font_.get());
    const int oldMode = ::SetBkMode(item.hDC, TRANSPARENT);
    const COLORREF oldColour = ::SetTextColor(item.hDC, colour);
    RECT textArea = area;
    textArea.left += win32::Scaled(kTextIndent);
    ::DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &textArea,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    ::SetTextColor(item.hDC, oldColour);
    ::SetBkMode(item.hDC, oldMode);
    if (item.itemState & ODS_FOCUS) ::DrawFocusRect(item.hDC, &area);
}

} // namespace pictoraft
