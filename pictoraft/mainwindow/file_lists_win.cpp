// The source list, the work list, the preview and the list and file commands.
#include "pictoraft/mainwindow/file_lists_win.h"
#include "pictoraft/mainwindow/control_ids.h"
#include "pictoraft/mainwindow/main_window_win.h"
#include "pictoraft/picture/bmp_codec.h"
#include "pictoraft/picture/jpeg_picture.h"
#include "pictoraft/viewer/viewer_window_win.h"
#include "win32/shell_dialogs.h"
#include "win32/text.h"
#include "win32/window.h"

#include <shellapi.h>

#include <cwctype>
#include <exception>
#include <vector>

namespace pictoraft {

namespace id = control_ids;

std::vector<std::wstring> FilesByMask(const std::wstring& mask) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    win32::FindHandle search(::FindFirstFileW(mask.c_str(), &found));
    if (!search) return names;
    do {
        names.emplace_back(found.cFileName);
    } while (::FindNextFileW(search.get(), &found));
    return names;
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
    win32::StatusBarControl(handle(), id::StatusBar1)
        .SetPartText(2, L"Images: " + std::to_wstring(WorkList().Count()));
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

void TForm1::LoadPreview(const std::filesystem::path& path) {
    std::wstring extension = path.extension().wstring();
    for (wchar_t& c : extension)
        c = static_cast<wchar_t>(std::towlower(c));
    if (extension == L".bmp") {
        SetPreview(LoadBmpFile(path));
        return;
    }
    JpegPicture picture = JpegPicture::load(path);
    Bitmap bitmap;
    picture.CopyToBitmap(bitmap, choices_->autoOrient);
    SetPreview(bitmap);
}

void TForm1::ShowDefaultPicture() {
    SetPreview(defaultPicture_);
}

void TForm1::ClearPreview() {
    preview_.Clear();
    ::InvalidateRect(Item(id::Image1).handle(), nullptr, FALSE);
}

void TForm1::Button1Click() {
    const auto folder = win32::BrowseForFolder(handle(), L"Select file folder");
    if (!folder) return;
    try {
        Item(id::Edit1).SetText(*folder);
        SourceList().Clear();
        ListFilesByMask(*folder + L"\\*.jpg", SourceList());
    } catch (const std::exception& e) {
        ::MessageBoxW(handle(), win32::WideFromUtf8(e.what()).c_str(), kApplicationTitle, MB_OK);
    }
}

void TForm1::clBox1Click() {
    // The release of the button is counted from the main loop; a click whose release
    // is taken by a nested message loop (a preview loading) changed the selection all
    // the same, so the count follows the selection too.
    RefreshSelectedCount();
    const int focused = SourceList().ItemIndex();
    if (focused < 0) return;
    LoadPreview(SourceFolder() + L"\\" + SourceList().Item(focused));
}

void TForm1::ListBox1Click() {
    const win32::ListBoxControl list = WorkList();
    if (list.Count() == 0) return;
    const int focused = list.ItemIndex();
    if (focused < 0) return;
    const std::wstring entry = list.Item(focused);
    LoadPreview(workFolder_ + entry);
    const std::size_t dot = entry.rfind(L'.');
    Item(id::Edit2).SetText(dot == std::wstring::npos ? entry : entry.substr(0, dot));
}

void TForm1::Button2Click() {
    const win32::ListBoxControl list = WorkList();
    list.Clear();
    ListFilesByMask(workFolder_ + L"*.jpg", list);
    if (list.Count() > 0) {
        list.SetItemIndex(0);
        try {
            ListBox1Click();
        } catch (...) {
            // A picture that cannot be shown does not stop the listing.
        }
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
