#include "testing/ui_automation.h"

#include <commctrl.h>

#include <algorithm>

namespace testing_ui {

namespace {

struct ProcessWindows {
    DWORD processId;
    std::vector<HWND> windows;
};

BOOL CALLBACK CollectProcessWindow(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<ProcessWindows*>(param);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId) search->windows.push_back(window);
    return TRUE;
}

struct ChildSearch {
    std::wstring className;
    std::wstring text;
    HWND found = nullptr;
};

BOOL CALLBACK MatchChild(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<ChildSearch*>(param);
    if (ClassName(window) == search->className && ReadText(window) == search->text) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Reads an item text with the wide message: Wine answers the ANSI one with UTF-16.
std::wstring ItemText(HWND control, UINT lengthMessage, UINT textMessage, int index) {
    const LRESULT length = ::SendMessageW(control, lengthMessage, index, 0);
    if (length < 0) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied =
        ::SendMessageW(control, textMessage, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied < 0 ? 0 : static_cast<size_t>(copied));
    return text;
}

} // namespace

std::vector<HWND> TopLevelWindows(DWORD processId) {
    ProcessWindows search{processId, {}};
    ::EnumWindows(CollectProcessWindow, reinterpret_cast<LPARAM>(&search));
    return search.windows;
}

HWND FindControl(HWND parent, int id) {
    return ::GetDlgItem(parent, id);
}

HWND FindControl(HWND parent, const std::wstring& className, const std::wstring& text) {
    ChildSearch search{className, text};
    ::EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForControl(HWND parent, int id, Timeout timeout) {
    HWND found = nullptr;
    WaitFor([&] { return (found = FindControl(parent, id)) != nullptr; }, timeout);
    return found;
}

std::wstring ReadText(HWND window) {
    DWORD_PTR length = 0;
    if (!::SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length))
        return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    ::SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                          SMTO_ABORTIFHUNG, 5000, &copied);
    text.resize(copied);
    return text;
}

std::wstring ClassName(HWND window) {
    wchar_t name[256] = {};
    const int length = ::GetClassNameW(window, name, 256);
    return std::wstring(name, length > 0 ? static_cast<size_t>(length) : 0);
}

bool IsChecked(HWND button) {
    return ::SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}
bool IsEnabled(HWND window) {
    return ::IsWindowEnabled(window) != FALSE;
}
bool IsVisible(HWND window) {
    return ::IsWindowVisible(window) != FALSE;
}

SIZE ClientSize(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    return SIZE{client.right - client.left, client.bottom - client.top};
}

void Click(HWND button) {
    ::PostMessageW(button, BM_CLICK, 0, 0);
}

void TypeText(HWND edit, const std::wstring& text) {
    ::SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // Controls tell their parent about typed text; WM_SETTEXT alone does not.
    ::PostMessageW(::GetParent(edit), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(edit), EN_CHANGE),
                   reinterpret_cast<LPARAM>(edit));
}

void SendMenuCommand(HWND window, int commandId) {
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(commandId, 0), 0);
}

LRESULT SendWithText(HWND window, UINT message, WPARAM wParam, const std::wstring& text) {
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    win32::Handle process(::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId));
    if (!process) return 0;
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    void* remote = ::VirtualAllocEx(process.get(), nullptr, bytes, MEM_COMMIT, PAGE_READWRITE);
    if (!remote) return 0;
    LRESULT result = 0;
    if (::WriteProcessMemory(process.get(), remote, text.c_str(), bytes, nullptr))
        result = ::SendMessageW(window, message, wParam, reinterpret_cast<LPARAM>(remote));
    ::VirtualFreeEx(process.get(), remote, 0, MEM_RELEASE);
    return result;
}

std::wstring StatusPartText(HWND statusBar, int part) {
    DWORD processId = 0;
    ::GetWindowThreadProcessId(statusBar, &processId);
    win32::Handle process(::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ, FALSE, processId));
    if (!process) return {};
    constexpr SIZE_T kChars = 1024;
    void* remote = ::VirtualAllocEx(process.get(), nullptr, kChars * sizeof(wchar_t), MEM_COMMIT,
                                    PAGE_READWRITE);
    if (!remote) return {};
    const LRESULT length = ::SendMessageW(statusBar, SB_GETTEXTLENGTHW, part, 0);
    std::wstring text(std::min<SIZE_T>(LOWORD(length), kChars - 1) + 1, L'\0');
    ::SendMessageW(statusBar, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(remote));
    ::ReadProcessMemory(process.get(), remote, text.data(), text.size() * sizeof(wchar_t), nullptr);
    ::VirtualFreeEx(process.get(), remote, 0, MEM_RELEASE);
    text.resize(text.size() - 1);
    return text;
}

void ClickAt(HWND window, POINT client) {
    // A real click lands on whatever is on top at that point: bring the window's
    // top-level window forward and wait until the point is really over the control.
    ::SetForegroundWindow(::GetAncestor(window, GA_ROOT));
    ::ClientToScreen(window, &client);
    WaitFor([&] { return ::WindowFromPoint(client) == window; }, 3s);
    ::SetCursorPos(client.x, client.y);
    INPUT inputs[2]{};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, inputs, sizeof(INPUT));
}

std::vector<std::wstring> ListEntries(HWND listBox) {
    std::vector<std::wstring> entries;
    const LRESULT count = ::SendMessageW(listBox, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i)
        entries.push_back(ItemText(listBox, LB_GETTEXTLEN, LB_GETTEXT, i));
    return entries;
}

std::vector<int> SelectedEntries(HWND listBox) {
    std::vector<int> selected;
    const LRESULT count = ::SendMessageW(listBox, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i)
        if (::SendMessageW(listBox, LB_GETSEL, i, 0) > 0) selected.push_back(i);
    return selected;
}

void SelectEntries(HWND listBox, const std::vector<int>& indices) {
    const bool multi =
        (::GetWindowLongW(listBox, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
    if (multi) {
        ::SendMessageW(listBox, LB_SETSEL, FALSE, -1);
        for (int index : indices)
            ::SendMessageW(listBox, LB_SETSEL, TRUE, index);
    } else if (!indices.empty()) {
        ::SendMessageW(listBox, LB_SETCURSEL, indices.front(), 0);
    }
    if (!indices.empty()) ::SendMessageW(listBox, LB_SETCARETINDEX, indices.back(), FALSE);
    ::PostMessageW(::GetParent(listBox), WM_COMMAND,
                   MAKEWPARAM(::GetDlgCtrlID(listBox), LBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(listBox));
}

std::vector<std::wstring> ComboEntries(HWND comboBox) {
    std::vector<std::wstring> entries;
    const LRESULT count = ::SendMessageW(comboBox, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i)
        entries.push_back(ItemText(comboBox, CB_GETLBTEXTLEN, CB_GETLBTEXT, i));
    return entries;
}

void SelectComboEntry(HWND comboBox, int index) {
    ::SendMessageW(comboBox, CB_SETCURSEL, index, 0);
    ::PostMessageW(::GetParent(comboBox), WM_COMMAND,
                   MAKEWPARAM(::GetDlgCtrlID(comboBox), CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(comboBox));
}

} // namespace testing_ui

namespace testing_ui {

void PressKey(HWND window, WORD virtualKey) {
    const UINT scanCode = ::MapVirtualKeyW(virtualKey, 0);
    ::PostMessageW(window, WM_KEYDOWN, virtualKey, 1 | (scanCode << 16));
    ::PostMessageW(window, WM_KEYUP, virtualKey, 1 | (scanCode << 16) | 0xC0000000u);
}

RECT RectIn(HWND control, HWND reference) {
    RECT rect{};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(HWND_DESKTOP, reference, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

} // namespace testing_ui
