// The common controls library, loaded from the system folder on first use rather than
// imported (Windows does not protect it by name), and the few of its functions the
// programs call.
#pragma once

#include "win32/handle.h"

#include <commctrl.h>

namespace win32 {

// Loads the library and registers its window classes once; it stays loaded, since its
// classes must outlive every control. Empty when the library is missing.
const Module& CommonControls();

// An owned image list (for tree views and list views).
class ImageList {
public:
    ImageList(int width, int height, UINT flags, int initial, int grow);
    ~ImageList();
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    HIMAGELIST get() const { return list_; }
    // Index of the added icon, -1 on failure.
    int AddIcon(HICON icon) const;
    void RemoveAll() const;

private:
    HIMAGELIST list_ = nullptr;
};

} // namespace win32
