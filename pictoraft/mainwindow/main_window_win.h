// The main window (TForm1): a fixed-size window centred on the screen.
#pragma once

#include "pictoraft/mainwindow/application_win.h"
#include "win32/gdi.h"
#include "win32/window.h"

namespace pictoraft {

class TForm1 : public win32::Window {
public:
    static constexpr int kClientWidth = 690;
    static constexpr int kClientHeight = 498;

    // Creates the window, hidden. Throws on failure.
    TForm1(HINSTANCE instance, TApplication& application);
    ~TForm1() override;

    void Show(int showCommand);

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void FormCreate();

    HINSTANCE instance_;
    TApplication& application_;
    win32::Font font_;
};

} // namespace pictoraft
