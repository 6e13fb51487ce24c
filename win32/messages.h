// Message pumping for waits on a thread that owns windows.
#pragma once

#include <windows.h>

namespace win32 {

// Dispatches every message already queued for this thread; returns false when
// WM_QUIT was among them (it is posted again so the main loop still sees it).
bool PumpPendingMessages();

enum class WaitResult { Signalled, TimedOut, QuitRequested };

// Waits for a handle while dispatching this thread's messages. A quit request ends
// the wait early with QuitRequested and stays queued for the main loop: a wait must
// never swallow the program's end, nor spin on a quit it cannot remove. A handle that
// cannot be waited for counts as signalled rather than hanging the window.
WaitResult WaitPumping(HANDLE handle, DWORD timeoutMs = INFINITE);

} // namespace win32
