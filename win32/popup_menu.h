// Pop-up menus described as a table: caption, shortcut text and command ID per item.
#pragma once

#include <windows.h>

#include <functional>
#include <span>

namespace win32 {

struct MenuItemSpec {
    int id;
    const wchar_t* caption;  // null: a separator line
    const wchar_t* shortcut; // shown right-aligned, e.g. L"Ctrl+R"; may be null
};

// Shows the menu at `screenPoint` (the cursor's place when x and y are -1). Each
// item's enabled state is asked of `enabled` as the menu opens. The chosen item
// reaches `owner` as WM_COMMAND with the item's ID, like a menu of the window's own.
void ShowPopupMenu(HWND owner, std::span<const MenuItemSpec> items, POINT screenPoint,
                   const std::function<bool(int id)>& enabled);

} // namespace win32
