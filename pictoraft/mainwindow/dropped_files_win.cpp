// Files and folders dragged from the shell onto the two lists. On the work list, JPEG
// files (and a folder's JPEG files) are copied through the workers exactly as ">"
// copies them; on the source list, the dropped folder (or a dropped file's folder)
// becomes the source folder.
#include "pictoraft/common/control_ids.h"
#include "pictoraft/common/photo_names.h"
#include "pictoraft/mainwindow/file_lists_win.h"
#include "pictoraft/mainwindow/main_window_win.h"

#include <shellapi.h>

#include <filesystem>
#include <string>
#include <vector>

namespace pictoraft {

namespace {

namespace fs = std::filesystem;

// The drop's block of names, freed once read.
class DroppedNames {
public:
    explicit DroppedNames(HDROP drop) : drop_(drop) {}
    ~DroppedNames() { ::DragFinish(drop_); }
    DroppedNames(const DroppedNames&) = delete;
    DroppedNames& operator=(const DroppedNames&) = delete;

    std::vector<std::wstring> Read() const {
        std::vector<std::wstring> names;
        const UINT count = ::DragQueryFileW(drop_, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            std::wstring name(::DragQueryFileW(drop_, i, nullptr, 0) + 1, L'\0');
            name.resize(::DragQueryFileW(drop_, i, name.data(), static_cast<UINT>(name.size())));
            if (!name.empty()) names.push_back(std::move(name));
        }
        return names;
    }

private:
    HDROP drop_;
};

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

void TForm1::AcceptDroppedFiles() {
    ::DragAcceptFiles(SourceList().handle(), TRUE);
    ::DragAcceptFiles(WorkList().handle(), TRUE);
}

bool TForm1::HandleDroppedFiles(const MSG& msg) {
    if (msg.message != WM_DROPFILES) return false;
    const bool onWorkList = msg.hwnd == WorkList().handle();
    if (!onWorkList && msg.hwnd != SourceList().handle()) return false;
    const std::vector<std::wstring> names =
        DroppedNames(reinterpret_cast<HDROP>(msg.wParam)).Read();
    if (names.empty()) return true;

    if (!onWorkList) {
        ListSourceFolder(IsFolder(names.front()) ? names.front()
                                                 : fs::path(names.front()).parent_path().wstring());
        return true;
    }

    // Folders give their photo files, as the source list would show them.
    std::vector<fs::path> pictures;
    std::wstring leftOut;
    for (const std::wstring& name : names) {
        if (IsFolder(name)) {
            const std::wstring folder = name.back() == L'\\' ? name : name + L'\\';
            for (const std::wstring& file : PhotoFilesIn(folder))
                pictures.push_back(folder + file);
        } else if (IsPhotoFileName(fs::path(name).filename().wstring())) {
            pictures.push_back(name);
        } else {
            leftOut += L"\n" + fs::path(name).filename().wstring();
        }
    }
    CopyFilesToWorkList(pictures);
    if (!leftOut.empty())
        ::MessageBoxW(
            handle(),
            (L"Only photos (JPEG, HEIC, PNG, WebP) go on the work list; left out:" + leftOut)
                .c_str(),
            kApplicationTitle, MB_OK | MB_ICONINFORMATION);
    return true;
}

} // namespace pictoraft
