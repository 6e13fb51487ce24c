// The application window: an invisible top-level window that carries the application
// title on the task bar and owns the main window, so the task bar shows "pictoraft"
// while the main window keeps its own caption.
#pragma once

#include "win32/handle.h"

namespace pictoraft {

// The application title: task bar text and the caption of plain message boxes.
inline constexpr wchar_t kApplicationTitle[] = L"pictoraft";

class TApplication {
public:
    explicit TApplication(HINSTANCE instance);
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    HWND handle() const { return window_.get(); }
    // The window that the task bar button activates and closes.
    void SetMainWindow(HWND mainWindow) { mainWindow_ = mainWindow; }
    // Shows the task bar button; call once the main window exists.
    void Show();
    // Minimises the application: the owned main window hides with it.
    void Minimize();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    win32::OwnedWindow window_;
    HWND mainWindow_ = nullptr;
};

} // namespace pictoraft
