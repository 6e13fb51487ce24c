// A multi-line text in a window run by the dialog manager claims every key, so Tab
// would never leave it and Esc would never reach Cancel. This gives those keys back.
#pragma once

#include <windows.h>

namespace win32 {

// Tab and Shift+Tab move the focus on from `control`, Esc and Enter go to its dialog;
// arrow and page keys still scroll it.
void LetDialogKeysLeave(HWND control);

} // namespace win32
