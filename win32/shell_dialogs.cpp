#include "win32/shell_dialogs.h"

#include "win32/item_id_list.h"

#include "win32/com.h"

#include <commdlg.h>
#include <shlobj.h>

#include <memory>
#include <vector>

namespace win32 {

namespace {

#ifndef BIF_NEWDIALOGSTYLE
constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;
#endif

// Shows the folder under the selection in the status line.
int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM lParam, LPARAM) {
    if (message == BFFM_SELCHANGED) {
        wchar_t path[MAX_PATH] = {};
        if (::SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path))
            ::SendMessageW(dialog, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(path));
    }
    return 0;
}

} // namespace

std::optional<std::wstring> BrowseForFolder(HWND owner, const std::wstring& title) {
    ITEMIDLIST* rootList = nullptr;
    ::SHGetSpecialFolderLocation(owner, CSIDL_DRIVES, &rootList);
    ItemIdList root(rootList);

    wchar_t displayName[MAX_PATH] = {};
    BROWSEINFOW browse{};
    browse.hwndOwner = owner;
    browse.pidlRoot = root.get();
    browse.pszDisplayName = displayName;
    browse.lpszTitle = title.c_str();
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_NEWDIALOGSTYLE;
    browse.lpfn = BrowseCallback;
    ItemIdList chosen(::SHBrowseForFolderW(&browse));
    if (!chosen) return std::nullopt;
    std::vector<wchar_t> path(32768, L'\0');
    if (!::SHGetPathFromIDListW(chosen.get(), path.data())) return std::nullopt;
    std::wstring folder(path.data());
    // A drive's root keeps its backslash; every other folder drops it.
    if (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
    return folder;
}

bool ChooseFontDialog(HWND owner, LOGFONTW& font, COLORREF& color, int minimumSize,
                      int maximumSize) {
    LOGFONTW chosen = font;
    CHOOSEFONTW choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = owner;
    choose.lpLogFont = &chosen;
    choose.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE;
    choose.nSizeMin = minimumSize;
    choose.nSizeMax = maximumSize;
    choose.rgbColors = color;
    if (!::ChooseFontW(&choose)) return false;
    font = chosen;
    color = choose.rgbColors;
    return true;
}

} // namespace win32
