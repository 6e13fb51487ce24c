// The application window: an invisible top-level window that carries the application
// title on the task bar and owns the main window, so the task bar shows "pictoraft"
// while the main window keeps its own caption.
#pragma once

#include "pictoraft/common/application_title.h"
#include "win32/window.h"

namespace pictoraft {

class TApplication : public win32::Window {
public:
    explicit TApplication(HINSTANCE instance);
    ~TApplication() override;

    // The window that the task bar button activates and closes.
    void SetMainWindow(HWND mainWindow) { mainWindow_ = mainWindow; }
    // Shows the task bar button; call once the main window exists.
    void Show();
    // Minimises the application: the owned main window hides with it.
    void Minimize();

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HWND mainWindow_ = nullptr;
};

} // namespace pictoraft
