// Drives a running Windows program from a test, as a user would: find its windows
// and controls, click, type, select, read texts and states, answer message boxes.
// Works across processes with ordinary window messages.
#pragma once

#include "testing/screenshot.h"
#include "win32/handle.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace testing_ui {

using namespace std::chrono_literals;
using Timeout = std::chrono::milliseconds;
constexpr Timeout kDefaultTimeout = 15s;

// Polls a condition until it holds or the timeout passes; returns its last answer.
bool WaitFor(const std::function<bool()>& condition, Timeout timeout = kDefaultTimeout);

// A program started by a test. The destructor kills it if it is still running, so a
// failing test never leaves it behind.
class Program {
public:
    // Starts `exe` with `arguments` (appended to the quoted program path).
    static Program Start(const std::wstring& exe, const std::wstring& arguments = L"");
    Program(Program&&) = default;
    Program& operator=(Program&&) = default;
    ~Program();

    DWORD id() const { return processId_; }
    HANDLE handle() const { return process_.get(); }
    bool running() const;

    // A visible top-level window of this program with exactly this caption.
    HWND WaitForWindow(const std::wstring& caption, Timeout timeout = kDefaultTimeout) const;
    // Asks every top-level window of the program to close (WM_CLOSE).
    void Close() const;
    // Waits for the program to end; returns its exit code, or -1 on timeout.
    long WaitForExit(Timeout timeout = kDefaultTimeout) const;

private:
    Program(win32::Handle process, DWORD processId)
        : process_(std::move(process)), processId_(processId) {}
    win32::Handle process_;
    DWORD processId_ = 0;
};

// Top-level windows of a process, visible or not.
std::vector<HWND> TopLevelWindows(DWORD processId);

// Controls: null when not found.
HWND FindControl(HWND parent, int id);
HWND FindControl(HWND parent, const std::wstring& className, const std::wstring& text);
HWND WaitForControl(HWND parent, int id, Timeout timeout = kDefaultTimeout);

// Texts and states.
std::wstring ReadText(HWND window);
std::wstring ClassName(HWND window);
bool IsChecked(HWND button);
bool IsEnabled(HWND window);
bool IsVisible(HWND window);
SIZE ClientSize(HWND window);

// Actions. Clicks and commands are posted, so a handler that opens a modal box does
// not block the test.
void Click(HWND button);
void TypeText(HWND edit, const std::wstring& text);
void SendMenuCommand(HWND window, int commandId);
// Sends a message whose lParam points to `text`, copied into the window's process
// first: system dialogs take paths that way (the folder picker's BFFM_SETSELECTIONW).
LRESULT SendWithText(HWND window, UINT message, WPARAM wParam, const std::wstring& text);

// A status bar panel's text, read through a buffer in the bar's process.
std::wstring StatusPartText(HWND statusBar, int part);
// A real left click (pointer moved there, button pressed and released) at a point of
// the window's client area, through the system's input queue.
void ClickAt(HWND window, POINT client);

// Posts a key press and release to a window (the dialog manager of its program sees
// them as typed keys: Enter, Tab, Escape, space).
void PressKey(HWND window, WORD virtualKey);
// A control's rectangle in the client coordinates of `reference` (its page, its window).
RECT RectIn(HWND control, HWND reference);

// List boxes (multi-select or single-select).
std::vector<std::wstring> ListEntries(HWND listBox);
std::vector<int> SelectedEntries(HWND listBox);
void SelectEntries(HWND listBox, const std::vector<int>& indices);
// Combo boxes.
std::vector<std::wstring> ComboEntries(HWND comboBox);
void SelectComboEntry(HWND comboBox, int index);

// A message box (standard dialog) of a process, by caption.
struct MessageBoxWindow {
    HWND window = nullptr;
    std::wstring text;
    explicit operator bool() const { return window != nullptr; }
};
MessageBoxWindow WaitForMessageBox(DWORD processId, const std::wstring& caption,
                                   Timeout timeout = kDefaultTimeout);
// Presses a button of a message box: IDOK, IDCANCEL, IDYES, IDNO, ...
void PressButton(const MessageBoxWindow& box, int buttonId);
// The box's icon; null when it shows none.
HICON MessageBoxIcon(const MessageBoxWindow& box);
// Whether the box shows this system icon (IDI_ERROR, IDI_WARNING, ...). Each process
// has its own copy of a system icon, so the pictures are compared, not the handles.
bool MessageBoxShowsIcon(const MessageBoxWindow& box, const wchar_t* systemIcon);

} // namespace testing_ui
