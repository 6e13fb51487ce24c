// A small window for testing the UI automation driver: a button that asks a question
// about the other controls in a message box and exits with the answer.
#include <windows.h>

#include <string>

namespace {

// These ids must match the numbers the automation test passes to FindControl; the check box is
// found there by its caption instead.
enum ControlId { AskButton = 100, NameEdit = 101, Choices = 102, Option = 103 };

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // In WM_COMMAND, LOWORD(wParam) is the control id. Other commands, such as the list box's
        // LBS_NOTIFY notifications, fall through to return 0.
        if (LOWORD(wParam) == AskButton) {
            HWND list = ::GetDlgItem(window, Choices);
            // GetDlgItemTextW cuts a longer name to 63 characters plus the terminator.
            wchar_t name[64] = {};
            ::GetDlgItemTextW(window, NameEdit, name, 64);
            // LB_GETSELCOUNT is meaningful because the list allows several selections
            // (LBS_EXTENDEDSEL).
            const auto selected = ::SendMessageW(list, LB_GETSELCOUNT, 0, 0);
            const bool option = ::IsDlgButtonChecked(window, Option) == BST_CHECKED;
            const std::wstring text = L"Selected: " + std::to_wstring(selected) + L", name: " +
                                      name + (option ? L", option on" : L", option off");
            // MessageBoxW runs a modal loop until answered. IDYES or IDNO becomes the quit code,
            // which wWinMain returns as the process exit code.
            const int answer = ::MessageBoxW(window, text.c_str(), L"Probe question", MB_YESNO);
            ::PostQuitMessage(answer);
        }
        return 0;
    // Closing posts quit code 0 without destroying the window, so the loop ends and the process
    // exits with 0.
    case WM_CLOSE:
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ProbeProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // System colour brushes are given as the colour index plus one.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"UiProbe";
    ::RegisterClassW(&windowClass);
    HWND window = ::CreateWindowExW(0, L"UiProbe", L"UI probe", WS_OVERLAPPEDWINDOW, 50, 50, 320,
                                    240, nullptr, nullptr, instance, nullptr);
    // All children share x 10 and width 200, so only y and height vary. The id passed as HMENU
    // becomes the child's control id.
    auto child = [&](const wchar_t* cls, const wchar_t* text, DWORD style, int id, int y, int h) {
        return ::CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, y, 200, h, window,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                                 nullptr);
    };
    child(L"BUTTON", L"Ask", BS_PUSHBUTTON, AskButton, 10, 24);
    child(L"EDIT", L"", WS_BORDER, NameEdit, 40, 22);
    HWND list = child(L"LISTBOX", L"", WS_BORDER | LBS_EXTENDEDSEL | LBS_NOTIFY, Choices, 70, 60);
    for (const wchar_t* entry : {L"alpha", L"beta", L"gamma"})
        ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    // BS_AUTOCHECKBOX toggles its own check on each click, so no handler is needed.
    child(L"BUTTON", L"Option", BS_AUTOCHECKBOX, Option, 140, 20);
    ::ShowWindow(window, show);
    MSG msg;
    // GetMessageW returns 0 on WM_QUIT and -1 on error, and testing for > 0 ends the loop on both.
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    // After WM_QUIT, wParam holds the code passed to PostQuitMessage.
    return static_cast<int>(msg.wParam);
}
