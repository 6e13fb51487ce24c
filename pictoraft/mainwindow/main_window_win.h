// The main window (TForm1): a fixed-size window centred on the screen.
#pragma once

#include "pictoraft/mainwindow/application_win.h"
#include "win32/gdi.h"
#include "win32/handle.h"

namespace pictoraft {

class TForm1 {
public:
    static constexpr int kClientWidth = 690;
    static constexpr int kClientHeight = 498;

    // Registers the window class and creates the window, hidden. Throws on failure.
    explicit TForm1(HINSTANCE instance, TApplication& application);
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    HWND handle() const { return window_.get(); }
    void Show(int showCommand);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void FormCreate();

    HINSTANCE instance_;
    TApplication& application_;
    win32::Font font_;
    win32::OwnedWindow window_;
};

} // namespace pictoraft
