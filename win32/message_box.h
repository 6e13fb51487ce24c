// Modal message boxes with the system code page (installer) or UTF-16 texts.
#pragma once

#include <windows.h>

#include <string>

namespace win32 {

// Shows a modal message box and returns the button pressed (IDOK, IDYES, ...).
// flags: MB_ button and icon flags. Owner may be null.
int ShowMessage(HWND owner, const std::string& caption, const std::string& text, UINT flags);
int ShowMessage(HWND owner, const std::wstring& caption, const std::wstring& text, UINT flags);

} // namespace win32
