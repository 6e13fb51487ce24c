// pictoraft: resize, rename and share photos.
#include "pictoraft/mainwindow/application_win.h"
#include "pictoraft/mainwindow/main_window_win.h"
#include "win32/message_box.h"

#include <exception>
#include <string>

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
    try {
        pictoraft::TApplication application(instance);
        pictoraft::TForm1 form(instance, application);
        application.Show();
        form.Show(showCommand);
        return RunMessageLoop(form.handle());
    } catch (const std::exception& error) {
        const std::string what = error.what();
        win32::ShowMessage(nullptr, std::wstring(pictoraft::kApplicationTitle),
                           std::wstring(what.begin(), what.end()), MB_OK | MB_ICONERROR);
        return 1;
    }
}
