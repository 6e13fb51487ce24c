// Uninst: removes what the installer put on the system, as recorded in its data file.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return 0;
}
