// Keys people expect of the two lists and the source folder box: Ctrl+A selects every
// entry of either list, Enter in the folder box lists the folder typed there.
#include "pictoraft/common/control_ids.h"
#include "pictoraft/mainwindow/main_window_win.h"

namespace pictoraft {

namespace id = control_ids;

bool TForm1::HandleListKeys(const MSG& msg) {
    if (msg.message != WM_KEYDOWN) return false;
    const bool control = ::GetKeyState(VK_CONTROL) < 0;
    if (control && msg.wParam == 'A' &&
        (msg.hwnd == SourceList().handle() || msg.hwnd == WorkList().handle())) {
        ::SendMessageW(msg.hwnd, LB_SETSEL, TRUE, -1);
        if (msg.hwnd == SourceList().handle()) RefreshSelectedCount();
        return true;
    }
    if (msg.hwnd == Item(id::Edit1).handle() && msg.wParam == VK_RETURN && !control) {
        ListSourceFolder(SourceFolder());
        return true;
    }
    return false;
}

} // namespace pictoraft
