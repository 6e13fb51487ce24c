// Uninst: removes what the installer put on the system, as recorded in its data file.
#include "win32/dll_search.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    win32::RestrictDllSearch();
    return 0;
}
