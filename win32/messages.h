// Message pumping for waits on a thread that owns windows.
#pragma once

#include <windows.h>

namespace win32 {

// Dispatches every message already queued for this thread; returns false when
// WM_QUIT was among them (it is posted again so the main loop still sees it).
bool PumpPendingMessages();

// Waits for a handle while dispatching this thread's messages. Returns true when the
// handle was signalled, false on timeout.
bool WaitPumping(HANDLE handle, DWORD timeoutMs = INFINITE);

} // namespace win32
