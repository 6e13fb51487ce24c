#include "win32/messages.h"

namespace win32 {

bool PumpPendingMessages() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return true;
}

WaitResult WaitPumping(HANDLE handle, DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        DWORD remaining = INFINITE;
        if (timeoutMs != INFINITE) {
            const DWORD elapsed = ::GetTickCount() - start;
            if (elapsed >= timeoutMs) return WaitResult::TimedOut;
            remaining = timeoutMs - elapsed;
        }
        const DWORD result = ::MsgWaitForMultipleObjects(1, &handle, FALSE, remaining, QS_ALLINPUT);
        if (result == WAIT_OBJECT_0 || result == WAIT_FAILED) return WaitResult::Signalled;
        if (result == WAIT_TIMEOUT) return WaitResult::TimedOut;
        if (!PumpPendingMessages()) return WaitResult::QuitRequested;
    }
}

} // namespace win32
