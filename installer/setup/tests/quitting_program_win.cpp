// Stands in for an uninstaller from before the silent switch: it ends at once with
// exit code 0, having removed nothing.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return 0;
}
