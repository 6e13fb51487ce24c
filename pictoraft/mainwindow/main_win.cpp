// pictoraft: resize, rename and share photos.
#include "pictoraft/mainwindow/application_win.h"
#include "pictoraft/mainwindow/error_box_win.h"
#include "pictoraft/mainwindow/main_window_win.h"
#include "win32/dll_search.h"

#include <exception>

namespace {

int RunMessageLoop(HWND mainWindow) {
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (::IsDialogMessageW(mainWindow, &msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    win32::RestrictDllSearch();
    win32::SetErrorReporter(pictoraft::ShowStandardErrorBox);
    try {
        pictoraft::TApplication application(instance);
        pictoraft::TForm1 form(instance, application);
        application.Show();
        form.Show(showCommand);
        return RunMessageLoop(form.handle());
    } catch (...) {
        // Only a failure to build the windows ends up here: there is nothing to run.
        win32::ReportCurrentException(nullptr);
        return 1;
    }
}
