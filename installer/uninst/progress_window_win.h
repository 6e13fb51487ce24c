// The uninstaller's one window: a caption, a text, the program's icon, a progress
// bar and a Cancel button that is never enabled (an uninstall cannot be stopped
// half way).
#pragma once

#include "installer/uninst/uninstall_data_reader.h"
#include "win32/gdi.h"
#include "win32/handle.h"
#include "win32/window.h"

#include <string>

namespace installer {

class ProgressWindow : public win32::Window {
public:
    ProgressWindow() = default;
    // The window goes before the font and icon it shows.
    ~ProgressWindow() override { Close(); }

    // Creates and shows the window; false when it cannot be opened.
    bool Open(const UninstallDataFile& data, const std::string& ownPath);
    // Sets the bar and paints it at once: the undo commands run without the
    // window's events being processed.
    void SetProgress(int percent);
    void Close();

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    win32::Font font_;
    win32::Icon icon_;
};

} // namespace installer
