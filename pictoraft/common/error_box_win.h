// pictoraft's standard error box: the application's title, the error's text, an OK
// button and the error icon. Errors that reach it end the command, never the program.
#pragma once

#include <windows.h>

#include <string>

namespace pictoraft {

// `message` is UTF-8, as every error text of the program is.
void ShowStandardErrorBox(HWND owner, const std::string& message);

} // namespace pictoraft
