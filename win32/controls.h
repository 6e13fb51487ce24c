// Non-owning accessors for the child controls a control table created. Each wraps a
// borrowed HWND (the parent destroys the control) and speaks UTF-16.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace win32 {

class Control {
public:
    Control(HWND parent, int id) : window_(::GetDlgItem(parent, id)) {}
    explicit Control(HWND window) : window_(window) {}

    HWND handle() const { return window_; }
    std::wstring Text() const;
    void SetText(const std::wstring& text) const { ::SetWindowTextW(window_, text.c_str()); }
    bool Enabled() const { return ::IsWindowEnabled(window_) != FALSE; }
    void Enable(bool enabled) const { ::EnableWindow(window_, enabled ? TRUE : FALSE); }
    void Show(bool visible) const { ::ShowWindow(window_, visible ? SW_SHOW : SW_HIDE); }
    void Focus() const { ::SetFocus(window_); }

protected:
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessageW(window_, message, wParam, lParam);
    }

private:
    HWND window_;
};

class ListBoxControl : public Control {
public:
    using Control::Control;
    int Count() const;
    std::wstring Item(int index) const;
    int Add(const std::wstring& text) const;
    void Insert(int index, const std::wstring& text) const;
    // The first entry equal to `text` without regard to case, -1 when there is none:
    // one message, where reading the entries one by one would cost one each.
    int FindExact(const std::wstring& text) const;
    void Delete(int index) const;
    void Clear() const;
    // Replaces the whole list in one go, with drawing off meanwhile and the storage
    // reserved first: a hundred thousand names take a moment, not minutes.
    void Fill(const std::vector<std::wstring>& entries) const;
    // Multi-select lists: the selection of one entry; single-select: the current one.
    bool Selected(int index) const;
    void SetSelected(int index, bool selected) const;
    std::vector<int> SelectedIndices() const;
    // The focused entry (the caret), -1 when the list is empty.
    int ItemIndex() const;
    void SetItemIndex(int index) const;
    int TopIndex() const;
    void SetTopIndex(int index) const;
    void SetItemHeight(int pixels) const;
};

class ComboBoxControl : public Control {
public:
    using Control::Control;
    int Count() const;
    std::wstring Item(int index) const;
    int Add(const std::wstring& text) const;
    void Clear() const;
    int Selection() const; // -1 when none
    void Select(int index) const;
};

class CheckBoxControl : public Control {
public:
    using Control::Control;
    bool Checked() const;
    void SetChecked(bool checked) const;
};

class EditControl : public Control {
public:
    using Control::Control;
    void SetLimit(int characters) const;
    void SelectAll() const;
};

class UpDownControl : public Control {
public:
    using Control::Control;
    void SetRange(int minimum, int maximum) const;
    int Position() const;
    void SetPosition(int value) const;
};

class ProgressBarControl : public Control {
public:
    using Control::Control;
    void SetRange(int minimum, int maximum) const;
    void SetPosition(int value) const;
    int Position() const;
};

class StatusBarControl : public Control {
public:
    using Control::Control;
    // Right edges of the panels in client pixels; -1 extends the last one to the edge.
    void SetParts(const std::vector<int>& rightEdges) const;
    void SetPartText(int part, const std::wstring& text) const;
    std::wstring PartText(int part) const;
};

} // namespace win32
