#include "testing/pointer_input.h"

#include "testing/ui_automation.h"

namespace testing_ui {

namespace {

void SendKey(WORD virtualKey, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(virtualKey, 0));
    input.ki.dwFlags = flags;
    ::SendInput(1, &input, sizeof input);
}

void SendButton(DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    ::SendInput(1, &input, sizeof input);
}

} // namespace

void HoldKey(WORD virtualKey) {
    SendKey(virtualKey, 0);
}
void ReleaseKey(WORD virtualKey) {
    SendKey(virtualKey, KEYEVENTF_KEYUP);
}
void TypeKey(WORD virtualKey) {
    HoldKey(virtualKey);
    ReleaseKey(virtualKey);
}

void MovePointer(HWND window, POINT client) {
    ::ClientToScreen(window, &client);
    // An absolute move in the input queue, as a tablet makes: the window below the
    // pointer receives it in order with the buttons and keys. Its coordinates are in
    // 1/65536 of the screen; nudged until the pointer lands on the exact pixel.
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    LONG dx = static_cast<LONG>((client.x * 65536LL + width / 2) / width);
    LONG dy = static_cast<LONG>((client.y * 65536LL + height / 2) / height);
    for (int attempt = 0; attempt < 4; ++attempt) {
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dx = dx;
        input.mi.dy = dy;
        input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        ::SendInput(1, &input, sizeof input);
        POINT now{};
        WaitFor(
            [&] {
                ::GetCursorPos(&now);
                return now.x == client.x && now.y == client.y;
            },
            300ms);
        if (now.x == client.x && now.y == client.y) return;
        dx += static_cast<LONG>((client.x - now.x) * 65536LL / width);
        dy += static_cast<LONG>((client.y - now.y) * 65536LL / height);
    }
}

void PressLeftButton() {
    SendButton(MOUSEEVENTF_LEFTDOWN);
}
void ReleaseLeftButton() {
    SendButton(MOUSEEVENTF_LEFTUP);
}

void DoubleClickAt(HWND window, POINT client) {
    ::SetForegroundWindow(::GetAncestor(window, GA_ROOT));
    MovePointer(window, client);
    for (int i = 0; i < 2; ++i) {
        PressLeftButton();
        ReleaseLeftButton();
    }
}

void RightClickAt(HWND window, POINT client) {
    MovePointer(window, client);
    SendButton(MOUSEEVENTF_RIGHTDOWN);
    SendButton(MOUSEEVENTF_RIGHTUP);
}

} // namespace testing_ui
