// Controls that sit on a plain container (a static panel) tell the container about
// clicks and changes, and a static control drops those notifications. Forwarding
// them lets the window that owns the panel bind its commands as for its own controls.
#pragma once

#include <windows.h>

namespace win32 {

// From now on the container passes every WM_COMMAND and WM_NOTIFY from its children
// to its parent, unchanged. Undone when the container is destroyed.
void ForwardCommandsToParent(HWND container);

} // namespace win32
