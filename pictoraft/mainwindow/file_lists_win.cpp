// The source list, the work list, the preview and the list and file commands.
#include "pictoraft/mainwindow/file_lists_win.h"
#include "pictoraft/common/control_ids.h"
#include "pictoraft/common/photo_names.h"
#include "pictoraft/mainwindow/main_window_win.h"
#include "pictoraft/picture/bmp_codec.h"
#include "pictoraft/picture/failure_text.h"
#include "pictoraft/picture/load_photo.h"
#include "pictoraft/sharing/size_text.h"
#include "pictoraft/viewer/viewer_window_win.h"
#include "win32/shell_dialogs.h"
#include "win32/text.h"
#include "win32/window.h"

#include <shellapi.h>

#include <cwctype>
#include <exception>
#include <new>
#include <stdexcept>
#include <vector>

namespace pictoraft {

namespace id = control_ids;

namespace {

// The bare names of the entries the system's search returns for `mask` that `keep` takes.
template <typename Keep>
std::vector<std::wstring> NamesOfEntries(const std::wstring& mask, const Keep& keep) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    win32::FindHandle search(::FindFirstFileW(mask.c_str(), &found));
    if (!search) return names;
    do {
        if (keep(found)) names.emplace_back(found.cFileName);
    } while (::FindNextFileW(search.get(), &found));
    return names;
}

} // namespace

std::vector<std::wstring> FilesByMask(const std::wstring& mask) {
    return NamesOfEntries(mask, [](const WIN32_FIND_DATAW&) { return true; });
}

std::vector<std::wstring> PhotoFilesIn(const std::wstring& folder) {
    return NamesOfEntries(folder + L"*", [](const WIN32_FIND_DATAW& found) {
        return !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
               IsPhotoFileName(found.cFileName);
    });
}

void ListFilesByMask(const std::wstring& mask, const win32::ListBoxControl& list) {
    for (const std::wstring& name : FilesByMask(mask))
        list.Add(name);
}

void OpenFolderInFileBrowser(const std::wstring& folder) {
    const std::wstring parameters = L"/n, /root, " + folder;
    ::ShellExecuteW(nullptr, L"open", L"explorer", parameters.c_str(), nullptr, SW_SHOWNORMAL);
}

void OpenWithItsProgram(const std::wstring& path) {
    ::ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

win32::ListBoxControl TForm1::SourceList() const {
    return {handle(), id::clBox1};
}
win32::ListBoxControl TForm1::WorkList() const {
    return {handle(), id::ListBox1};
}
std::wstring TForm1::SourceFolder() const {
    return Item(id::Edit1).Text();
}

void TForm1::RefreshImageCount() {
    win32::StatusBarControl status(handle(), id::StatusBar1);
    status.SetPartText(2, L"Images: " + std::to_wstring(WorkList().Count()));
    status.SetPartText(3, L"Size: " + SizeInWords(WorkListBytes()));
}

void TForm1::RefreshImageCountDuringBatch() {
    win32::StatusBarControl(handle(), id::StatusBar1)
        .SetPartText(2, L"Images: " + std::to_wstring(WorkList().Count()));
    RefreshStatusSoon();
}

std::uint64_t TForm1::WorkListBytes() {
    const win32::ListBoxControl list = WorkList();
    std::vector<std::wstring> entries;
    for (int i = 0; i < list.Count(); ++i)
        entries.push_back(list.Item(i));
    return workListSize_.Total(workFolder_, entries);
}

void TForm1::RefreshSelectedCount() {
    win32::StatusBarControl(handle(), id::StatusBar1)
        .SetPartText(1, L"Selected: " + std::to_wstring(SourceList().SelectedIndices().size()));
}

void TForm1::SetPreview(const Bitmap& picture) {
    Bitmap shown = picture;
    shown.ToBgr24();
    preview_.SetPixels(shown.width(), shown.height(), shown.data(), shown.stride());
    ::InvalidateRect(Item(id::Image1).handle(), nullptr, FALSE);
    if (previewChangeAttached_)
        Item(id::GroupBox1)
            .SetText(L"Image size: " + std::to_wstring(shown.width()) + L" x " +
                     std::to_wstring(shown.height()) + L" pixels");
}

void TForm1::LoadPreview(const std::filesystem::path& path, bool reportErrors) {
    std::wstring extension = path.extension().wstring();
    for (wchar_t& c : extension)
        c = static_cast<wchar_t>(std::towlower(c));
    const bool autoOrient = choices_->autoOrient;
    previewLoader_->Load(
        [path, extension, autoOrient] {
            // The error box names the picture and says what is wrong with it in words.
            try {
                if (extension == L".bmp") return LoadBmpFile(path);
                PhotoOptions options;
                options.autoOrient = autoOrient;
                JpegPicture picture = LoadPhoto(path, options);
                Bitmap bitmap;
                picture.CopyToBitmap(bitmap, autoOrient);
                return bitmap;
            } catch (const std::bad_alloc&) {
                throw;
            } catch (const std::exception& error) {
                throw std::runtime_error(FailureText(path, error));
            }
        },
        [this](const Bitmap& picture) { SetPreview(picture); },
        [this, reportErrors](std::exception_ptr error) {
            if (!reportErrors) return;
            try {
                std::rethrow_exception(error);
            } catch (...) {
                win32::ReportCurrentException(handle());
            }
        });
}

void TForm1::ShowDefaultPicture() {
    // A picture still being decoded no longer belongs in the preview.
    previewLoader_->Cancel();
    SetPreview(defaultPicture_);
}

void TForm1::ClearPreview() {
    previewLoader_->Cancel();
    preview_.Clear();
    ::InvalidateRect(Item(id::Image1).handle(), nullptr, FALSE);
}

void TForm1::Button1Click() {
    const auto folder = win32::BrowseForFolder(handle(), L"Select file folder");
    if (!folder) return;
    ListSourceFolder(*folder);
}

void TForm1::ListSourceFolder(std::wstring folder) {
    // Typed, dropped or remembered folders may end in "\"; entries are joined with one.
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    try {
        const DWORD attributes = ::GetFileAttributesW(folder.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            ::MessageBoxW(handle(), (folder + L": there is no such folder.").c_str(),
                          kApplicationTitle, MB_OK | MB_ICONERROR);
            return;
        }
        Item(id::Edit1).SetText(folder);
        SourceList().Clear();
        SourceList().Fill(PhotoFilesIn(folder.back() == L'\\' ? folder : folder + L'\\'));
        RefreshSelectedCount();
    } catch (const std::exception& e) {
        ::MessageBoxW(handle(), win32::WideFromUtf8(e.what()).c_str(), kApplicationTitle, MB_OK);
    }
}

void TForm1::clBox1Click() {
    // The count follows the selection here too, not only the button's release: a click
    // changes the selection whatever happens to its release.
    RefreshSelectedCount();
    const int focused = SourceList().ItemIndex();
    if (focused < 0) return;
    LoadPreview(SourceFolder() + L"\\" + SourceList().Item(focused));
}

void TForm1::ListBox1Click() {
    // Run after a command changed pictures: their sizes are read again.
    workListSize_.ForgetAll();
    RefreshImageCount();
    ShowWorkListEntry(true);
}

void TForm1::ShowWorkListEntry(bool reportErrors) {
    const win32::ListBoxControl list = WorkList();
    if (list.Count() == 0) return;
    const int focused = list.ItemIndex();
    if (focused < 0) return;
    const std::wstring entry = list.Item(focused);
    LoadPreview(workFolder_ + entry, reportErrors);
    const std::size_t dot = entry.rfind(L'.');
    Item(id::Edit2).SetText(dot == std::wstring::npos ? entry : entry.substr(0, dot));
}

void TForm1::Button2Click() {
    const win32::ListBoxControl list = WorkList();
    list.Clear();
    ListFilesByMask(workFolder_ + L"*.jpg", list);
    if (list.Count() > 0) {
        list.SetItemIndex(0);
        // A picture that cannot be shown does not stop the listing.
        ShowWorkListEntry(false);
    }
    RefreshImageCount();
}

void TForm1::Button3Click() {
    const int answer = ::MessageBoxW(handle(), L"This will delete all files.  Are you sure?",
                                     L"Delete all", MB_OKCANCEL);
    if (answer == IDOK) {
        const win32::ListBoxControl list = WorkList();
        ListFilesByMask(workFolder_ + L"*.jpg", list);
        for (int i = 0; i < list.Count(); ++i)
            ::DeleteFileW((workFolder_ + list.Item(i)).c_str());
        list.Clear();
        Item(id::Edit2).SetText(L"");
        ClearPreview();
    }
    RefreshImageCount();
    ShowDefaultPicture();
}

void TForm1::Button4Click() {
    WorkList().Clear();
    Item(id::Edit2).SetText(L"");
    ClearPreview();
    RefreshImageCount();
    ShowDefaultPicture();
}

void TForm1::Removeimages1Click() {
    const win32::ListBoxControl list = WorkList();
    if (list.Count() == 0) return;
    for (int i = list.Count() - 1; i >= 0; --i)
        if (list.Selected(i)) list.Delete(i);
    RefreshImageCount();
}

void TForm1::Deletefiles1Click() {
    const win32::ListBoxControl list = WorkList();
    if (list.Count() == 0) return;
    for (int i = list.Count() - 1; i >= 0; --i)
        if (list.Selected(i) && ::DeleteFileW((workFolder_ + list.Item(i)).c_str())) list.Delete(i);
    RefreshImageCount();
}

void TForm1::ListBox1DblClick() {
    const win32::ListBoxControl list = WorkList();
    if (list.Count() == 0 || list.ItemIndex() < 0) return;
    const std::wstring path = workFolder_ + list.Item(list.ItemIndex());
    if (::GetKeyState(VK_CONTROL) < 0) {
        OpenWithItsProgram(path);
        return;
    }
    viewer_->Open(path, choices_->autoOrient);
}

void TForm1::Button6Click() {
    OpenFolderInFileBrowser(workFolder_);
}

void TForm1::Image2DblClick() {
    wchar_t program[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    const std::filesystem::path readme =
        std::filesystem::path(program).parent_path() / L"readme.rtf";
    OpenWithItsProgram(readme.wstring());
}

} // namespace pictoraft
