// The system's own words for an error code, for messages that say what happened.
#pragma once

#include <windows.h>

#include <string>

namespace win32 {

// UTF-8, without the trailing line end; "System error N." where the system has no text.
std::string SystemErrorText(DWORD error);

} // namespace win32
