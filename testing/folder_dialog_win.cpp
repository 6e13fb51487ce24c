#include "testing/folder_dialog.h"

#include "testing/ui_automation.h"

#include <shlobj.h>

namespace testing_ui {

HWND WaitForFolderDialog(DWORD processId) {
    HWND dialog = nullptr;
    WaitFor([&] {
        for (HWND top : TopLevelWindows(processId))
            if (IsVisible(top) && ClassName(top) == L"#32770") {
                dialog = top;
                return true;
            }
        return false;
    });
    return dialog;
}

bool SelectInFolderDialog(HWND dialog, const std::filesystem::path& folder) {
    return WaitFor([&] {
        SendWithText(dialog, BFFM_SETSELECTIONW, TRUE, folder.wstring());
        for (HWND child = ::GetWindow(dialog, GW_CHILD); child;
             child = ::GetWindow(child, GW_HWNDNEXT))
            if (ReadText(child) == folder.wstring()) return true;
        ::Sleep(200);
        return false;
    });
}

} // namespace testing_ui
