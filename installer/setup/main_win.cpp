// setupstub: the runtime of a self-extracting installer.
#include "installer/setup/program_end_win.h"
#include "installer/setup/setup_options.h"
#include "installer/setup/startup_win.h"
#include "win32/dll_search.h"
#include "win32/window.h"

#include <windows.h>

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR parameters, int) {
    // Setup programs run from download folders: nothing beside them may be loaded.
    win32::RestrictDllSearch();
    // An error escaping a window handler cannot leave the installer half way: it is
    // shown like every other failure and the installer ends as failed.
    win32::SetErrorReporter([](HWND, const std::string& message) {
        installer::EndWithError(nullptr, "Error", message, MB_ICONERROR,
                                installer::exit_code::kFatal);
    });
    installer::RunSetup(parameters ? parameters : "");
}
