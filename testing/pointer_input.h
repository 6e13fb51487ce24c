// Real keyboard and mouse input through the system's input queue, for gestures a
// posted message can't make: a key held while the mouse drags, a right click that
// opens a context menu, keys typed into an open menu.
#pragma once

#include <windows.h>

namespace testing_ui {

// Presses or releases a key; the program's key state follows, as for a user's key.
void HoldKey(WORD virtualKey);
void ReleaseKey(WORD virtualKey);
// A key press and release in the input queue (reaches the focused window or open menu).
void TypeKey(WORD virtualKey);

// Moves the pointer onto a point of the window's client area; the window under it
// receives the move.
void MovePointer(HWND window, POINT client);
void PressLeftButton();
void ReleaseLeftButton();
// Two clicks at the point, close enough together to count as a double-click.
void DoubleClickAt(HWND window, POINT client);
void RightClickAt(HWND window, POINT client);

} // namespace testing_ui
