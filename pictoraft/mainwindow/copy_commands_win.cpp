// The commands that start resize workers: ">", the source list's double-click,
// "Resize list" and "Re-size". Each puts its pictures on the worker list's queue and
// returns at once; the queue's dispatcher starts them as slots come free. A command
// given while a batch runs appends its pictures behind those already queued, and the
// batch's count grows by them.
#include "pictoraft/common/control_ids.h"
#include "pictoraft/common/photo_names.h"
#include "pictoraft/mainwindow/main_window_win.h"

#include <vector>

namespace pictoraft {

void TForm1::CopyToWorkList(const std::filesystem::path& source) {
    // Every copy is a JPEG: a phone's HEIC or a PNG arrives named ".jpg".
    const std::wstring name = WorkListName(source.filename().wstring());
    ResizeJob job{source, workFolder_ + name, targetSize_, {}};
    // The name is listed as soon as its worker has started, as the image count is.
    job.started = [this, name] {
        const win32::ListBoxControl list = WorkList();
        if (list.FindExact(name) < 0) list.Add(name);
        RefreshImageCountDuringBatch();
    };
    workers_->Enqueue(std::move(job));
}

void TForm1::CopyFilesToWorkList(const std::vector<std::filesystem::path>& paths) {
    for (const std::filesystem::path& path : paths)
        CopyToWorkList(path);
}

void TForm1::Sel1Click() {
    const win32::ListBoxControl sources = SourceList();
    const std::vector<int> selected = sources.SelectedIndices(); // in list order
    if (selected.empty()) return;
    // The folder once and the selection in one go: every question put to a control
    // costs the window's thread, and ">" on hundreds of pictures asked thousands.
    const std::wstring folder = SourceFolder() + L"\\";
    for (const int index : selected)
        CopyToWorkList(folder + sources.Item(index));
    RefreshImageCount();
}

void TForm1::clBox1DblClick() {
    const win32::ListBoxControl sources = SourceList();
    const int focused = sources.ItemIndex();
    if (focused < 0) return;
    CopyToWorkList(SourceFolder() + L"\\" + sources.Item(focused));
    RefreshImageCount();
}

void TForm1::Button5Click() {
    const win32::ListBoxControl list = WorkList();
    for (int i = 0; i < list.Count(); ++i) {
        const std::filesystem::path path = workFolder_ + list.Item(i);
        workers_->Enqueue(ResizeJob{path, path, targetSize_, {}});
    }
}

void TForm1::Resize1Click() {
    const win32::ListBoxControl list = WorkList();
    if (list.Count() == 0) return;
    const std::filesystem::path path = workFolder_ + list.Item(list.ItemIndex());
    // The preview shows the focused entry again once every active worker has ended.
    refreshWhenBatchEnds_ = true;
    workers_->Enqueue(ResizeJob{path, path, targetSize_, {}});
}

} // namespace pictoraft
