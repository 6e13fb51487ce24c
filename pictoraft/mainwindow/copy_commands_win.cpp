// The commands that start resize workers: ">", the source list's double-click,
// "Resize list" and "Re-size".
#include "pictoraft/mainwindow/control_ids.h"
#include "pictoraft/mainwindow/main_window_win.h"
#include "win32/messages.h"

#include <cwctype>

namespace pictoraft {

namespace {

bool SameNameIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return ::CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) ==
           CSTR_EQUAL;
}

} // namespace

bool TForm1::CopyToWorkList(const std::wstring& entry) {
    const std::filesystem::path source = SourceFolder() + L"\\" + entry;
    const std::wstring name = source.filename().wstring();
    if (!workers_->Start(source, workFolder_ + name, targetSize_)) return false;
    const win32::ListBoxControl list = WorkList();
    for (int i = 0; i < list.Count(); ++i)
        if (SameNameIgnoringCase(list.Item(i), name)) return true;
    list.Add(name);
    return true;
}

void TForm1::Sel1Click() {
    const win32::ListBoxControl sources = SourceList();
    if (sources.SelectedIndices().empty()) return;
    for (int i = 0; i < sources.Count(); ++i) {
        if (sources.Selected(i) && !CopyToWorkList(sources.Item(i))) return;
        RefreshImageCount();
    }
}

void TForm1::clBox1DblClick() {
    const win32::ListBoxControl sources = SourceList();
    const int focused = sources.ItemIndex();
    if (focused < 0) return;
    if (!CopyToWorkList(sources.Item(focused))) return;
    RefreshImageCount();
    win32::PumpPendingMessages();
}

void TForm1::Button5Click() {
    win32::WaitCursor hourglass;
    const win32::ListBoxControl list = WorkList();
    for (int i = 0; i < list.Count(); ++i) {
        const std::filesystem::path path = workFolder_ + list.Item(i);
        if (!workers_->Start(path, path, targetSize_)) return;
        win32::PumpPendingMessages();
    }
}

void TForm1::Resize1Click() {
    const win32::ListBoxControl list = WorkList();
    if (list.Count() == 0) return;
    const std::filesystem::path path = workFolder_ + list.Item(list.ItemIndex());
    if (!workers_->Start(path, path, targetSize_)) return;
    if (!workers_->WaitUntilEmpty(200)) return;
    ListBox1Click();
    win32::PumpPendingMessages();
}

} // namespace pictoraft
