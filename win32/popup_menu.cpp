#include "win32/popup_menu.h"

#include "win32/handle.h"

#include <string>

namespace win32 {

namespace {

struct MenuTraits {
    using Handle = HMENU;
    static Handle invalid() { return nullptr; }
    static bool valid(Handle h) { return h != nullptr; }
    static void close(Handle h) { ::DestroyMenu(h); }
};
using Menu = UniqueHandle<MenuTraits>;

} // namespace

void ShowPopupMenu(HWND owner, std::span<const MenuItemSpec> items, POINT screenPoint,
                   const std::function<bool(int id)>& enabled) {
    Menu menu(::CreatePopupMenu());
    if (!menu) return;
    for (const MenuItemSpec& item : items) {
        if (!item.caption) {
            ::AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
            continue;
        }
        std::wstring text = item.caption;
        if (item.shortcut) text += L"\t" + std::wstring(item.shortcut);
        UINT flags = MF_STRING;
        if (enabled && !enabled(item.id)) flags |= MF_GRAYED;
        ::AppendMenuW(menu.get(), flags, static_cast<UINT_PTR>(item.id), text.c_str());
    }
    if (screenPoint.x == -1 && screenPoint.y == -1) ::GetCursorPos(&screenPoint);
    // The owner must be the foreground window, or the menu does not close when the
    // user clicks elsewhere.
    ::SetForegroundWindow(owner);
    ::TrackPopupMenu(menu.get(), TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, 0,
                     owner, nullptr);
    ::PostMessageW(owner, WM_NULL, 0, 0);
}

} // namespace win32
