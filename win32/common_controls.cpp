#include "win32/common_controls.h"

#include "win32/dll_search.h"

namespace win32 {

const Module& CommonControls() {
    static const Module library = [] {
        Module commonControls = LoadSystemLibrary(L"comctl32.dll");
        using Initialise = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
        if (auto initialise = SystemFunction<Initialise>(commonControls, "InitCommonControlsEx")) {
            INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS | ICC_BAR_CLASSES |
                                                               ICC_UPDOWN_CLASS |
                                                               ICC_TREEVIEW_CLASSES};
            initialise(&controls);
        }
        return commonControls;
    }();
    return library;
}

ImageList::ImageList(int width, int height, UINT flags, int initial, int grow) {
    using Create = HIMAGELIST(WINAPI*)(int, int, UINT, int, int);
    if (auto create = SystemFunction<Create>(CommonControls(), "ImageList_Create"))
        list_ = create(width, height, flags, initial, grow);
}

ImageList::~ImageList() {
    using Destroy = BOOL(WINAPI*)(HIMAGELIST);
    if (auto destroy = SystemFunction<Destroy>(CommonControls(), "ImageList_Destroy");
        list_ && destroy)
        destroy(list_);
}

int ImageList::AddIcon(HICON icon) const {
    using ReplaceIcon = int(WINAPI*)(HIMAGELIST, int, HICON);
    auto replace = SystemFunction<ReplaceIcon>(CommonControls(), "ImageList_ReplaceIcon");
    return list_ && replace ? replace(list_, -1, icon) : -1;
}

void ImageList::RemoveAll() const {
    using Remove = BOOL(WINAPI*)(HIMAGELIST, int);
    if (auto remove = SystemFunction<Remove>(CommonControls(), "ImageList_Remove"); list_ && remove)
        remove(list_, -1);
}

} // namespace win32
