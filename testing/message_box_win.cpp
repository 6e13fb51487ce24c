#include "testing/ui_automation.h"

namespace testing_ui {

namespace {
// The static control that holds a standard message box's text.
constexpr int kMessageTextId = 0xFFFF;
} // namespace

MessageBoxWindow WaitForMessageBox(DWORD processId, const std::wstring& caption, Timeout timeout) {
    MessageBoxWindow box;
    WaitFor(
        [&] {
            for (HWND window : TopLevelWindows(processId))
                if (::IsWindowVisible(window) && ClassName(window) == L"#32770" &&
                    ReadText(window) == caption) {
                    box.window = window;
                    return true;
                }
            return false;
        },
        timeout);
    if (box.window) box.text = ReadText(::GetDlgItem(box.window, kMessageTextId));
    return box;
}

void PressButton(const MessageBoxWindow& box, int buttonId) {
    HWND button = ::GetDlgItem(box.window, buttonId);
    if (button)
        Click(button);
    else
        ::PostMessageW(box.window, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED), 0);
}

} // namespace testing_ui
