#include "win32/controls.h"

#include <commctrl.h>

namespace win32 {

namespace {

std::wstring ItemText(HWND window, UINT lengthMessage, UINT textMessage, int index) {
    const LRESULT length = ::SendMessageW(window, lengthMessage, static_cast<WPARAM>(index), 0);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT copied = ::SendMessageW(window, textMessage, static_cast<WPARAM>(index),
                                          reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    return text;
}

bool MultiSelect(HWND listBox) {
    return (::GetWindowLongW(listBox, GWL_STYLE) & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) != 0;
}

} // namespace

std::wstring Control::Text() const {
    const int length = ::GetWindowTextLengthW(window_);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window_, text.data(), length + 1)));
    return text;
}

int ListBoxControl::Count() const {
    return static_cast<int>(Send(LB_GETCOUNT));
}

std::wstring ListBoxControl::Item(int index) const {
    return ItemText(handle(), LB_GETTEXTLEN, LB_GETTEXT, index);
}

int ListBoxControl::Add(const std::wstring& text) const {
    return static_cast<int>(Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

int ListBoxControl::FindExact(const std::wstring& text) const {
    const LRESULT found =
        Send(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    return found == LB_ERR ? -1 : static_cast<int>(found);
}

void ListBoxControl::Insert(int index, const std::wstring& text) const {
    Send(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
}

void ListBoxControl::Delete(int index) const {
    Send(LB_DELETESTRING, static_cast<WPARAM>(index));
}

void ListBoxControl::Clear() const {
    Send(LB_RESETCONTENT);
}

void ListBoxControl::Fill(const std::vector<std::wstring>& entries) const {
    Send(WM_SETREDRAW, FALSE);
    Send(LB_RESETCONTENT);
    std::size_t characters = 0;
    for (const std::wstring& entry : entries)
        characters += entry.size() + 1;
    Send(LB_INITSTORAGE, static_cast<WPARAM>(entries.size()),
         static_cast<LPARAM>(characters * sizeof(wchar_t)));
    for (const std::wstring& entry : entries)
        Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    Send(WM_SETREDRAW, TRUE);
    ::InvalidateRect(handle(), nullptr, TRUE);
}

bool ListBoxControl::Selected(int index) const {
    if (MultiSelect(handle())) return Send(LB_GETSEL, static_cast<WPARAM>(index)) > 0;
    return Send(LB_GETCURSEL) == index;
}

void ListBoxControl::SetSelected(int index, bool selected) const {
    if (MultiSelect(handle()))
        Send(LB_SETSEL, selected ? TRUE : FALSE, static_cast<LPARAM>(index));
    else
        Send(LB_SETCURSEL, selected ? static_cast<WPARAM>(index) : static_cast<WPARAM>(-1));
}

std::vector<int> ListBoxControl::SelectedIndices() const {
    if (!MultiSelect(handle())) {
        const int current = static_cast<int>(Send(LB_GETCURSEL));
        return current >= 0 ? std::vector<int>{current} : std::vector<int>{};
    }
    const LRESULT count = Send(LB_GETSELCOUNT);
    if (count <= 0) return {};
    std::vector<int> indices(static_cast<std::size_t>(count));
    const LRESULT got =
        Send(LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(indices.data()));
    indices.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return indices;
}

int ListBoxControl::ItemIndex() const {
    if (Count() == 0) return -1;
    return static_cast<int>(MultiSelect(handle()) ? Send(LB_GETCARETINDEX) : Send(LB_GETCURSEL));
}

void ListBoxControl::SetItemIndex(int index) const {
    if (MultiSelect(handle()))
        Send(LB_SETCARETINDEX, static_cast<WPARAM>(index), FALSE);
    else
        Send(LB_SETCURSEL, static_cast<WPARAM>(index));
}

int ListBoxControl::TopIndex() const {
    return static_cast<int>(Send(LB_GETTOPINDEX));
}

void ListBoxControl::SetTopIndex(int index) const {
    Send(LB_SETTOPINDEX, static_cast<WPARAM>(index));
}

void ListBoxControl::SetItemHeight(int pixels) const {
    Send(LB_SETITEMHEIGHT, 0, MAKELPARAM(pixels, 0));
}

int ComboBoxControl::Count() const {
    return static_cast<int>(Send(CB_GETCOUNT));
}

std::wstring ComboBoxControl::Item(int index) const {
    return ItemText(handle(), CB_GETLBTEXTLEN, CB_GETLBTEXT, index);
}

int ComboBoxControl::Add(const std::wstring& text) const {
    return static_cast<int>(Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

void ComboBoxControl::Clear() const {
    Send(CB_RESETCONTENT);
}

int ComboBoxControl::Selection() const {
    return static_cast<int>(Send(CB_GETCURSEL));
}

void ComboBoxControl::Select(int index) const {
    Send(CB_SETCURSEL, static_cast<WPARAM>(index));
}

bool CheckBoxControl::Checked() const {
    return Send(BM_GETCHECK) == BST_CHECKED;
}

void CheckBoxControl::SetChecked(bool checked) const {
    Send(BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED);
}

void EditControl::SetLimit(int characters) const {
    Send(EM_LIMITTEXT, static_cast<WPARAM>(characters));
}

void EditControl::SelectAll() const {
    Send(EM_SETSEL, 0, -1);
}

void UpDownControl::SetRange(int minimum, int maximum) const {
    Send(UDM_SETRANGE32, static_cast<WPARAM>(minimum), static_cast<LPARAM>(maximum));
}

int UpDownControl::Position() const {
    return static_cast<int>(Send(UDM_GETPOS32));
}

void UpDownControl::SetPosition(int value) const {
    Send(UDM_SETPOS32, 0, value);
}

void ProgressBarControl::SetRange(int minimum, int maximum) const {
    Send(PBM_SETRANGE32, static_cast<WPARAM>(minimum), static_cast<LPARAM>(maximum));
}

void ProgressBarControl::SetPosition(int value) const {
    Send(PBM_SETPOS, static_cast<WPARAM>(value));
}

int ProgressBarControl::Position() const {
    return static_cast<int>(Send(PBM_GETPOS));
}

void StatusBarControl::SetParts(const std::vector<int>& rightEdges) const {
    Send(SB_SETPARTS, rightEdges.size(), reinterpret_cast<LPARAM>(rightEdges.data()));
}

void StatusBarControl::SetPartText(int part, const std::wstring& text) const {
    // The same text again would still repaint the part: during a batch that is several
    // times a second, for nothing.
    if (PartText(part) == text) return;
    Send(SB_SETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text.c_str()));
}

std::wstring StatusBarControl::PartText(int part) const {
    const LRESULT length = Send(SB_GETTEXTLENGTHW, static_cast<WPARAM>(part));
    std::wstring text(static_cast<std::size_t>(LOWORD(length)) + 1, L'\0');
    Send(SB_GETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(LOWORD(length)));
    return text;
}

} // namespace win32
