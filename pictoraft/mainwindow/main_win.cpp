// pictoraft: resize, rename and share photos.
#include "pictoraft/common/error_box_win.h"
#include "pictoraft/mainwindow/application_win.h"
#include "pictoraft/mainwindow/main_window_win.h"
#include "win32/com.h"
#include "win32/dll_search.h"

#include <exception>

namespace {

int RunMessageLoop(pictoraft::TForm1& form) {
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (form.handle() && form.PreTranslateMessage(msg)) continue;
        if (form.handle() && ::IsDialogMessageW(form.handle(), &msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    win32::RestrictDllSearch();
    win32::SetErrorReporter(pictoraft::ShowStandardErrorBox);
    // The folder picker is a shell object: COM on the window's thread.
    win32::ComScope com;
    try {
        pictoraft::TApplication application(instance);
        pictoraft::TForm1 form(instance, application);
        application.Show();
        form.Show(showCommand);
        return RunMessageLoop(form);
    } catch (...) {
        // Only a failure to build the windows ends up here: there is nothing to run.
        win32::ReportCurrentException(nullptr);
        return 1;
    }
}
