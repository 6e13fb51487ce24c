// The owner of a shell item ID list the shell allocated (SHBrowseForFolder,
// SHGetSpecialFolderLocation): freed with the task allocator.
#pragma once

#include <shlobj.h>

#include <memory>

namespace win32 {

struct ItemIdListDeleter {
    void operator()(ITEMIDLIST* list) const { ::CoTaskMemFree(list); }
};
using ItemIdList = std::unique_ptr<ITEMIDLIST, ItemIdListDeleter>;

} // namespace win32
