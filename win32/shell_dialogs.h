// The system's folder picker and font chooser.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace win32 {

// The folder picker rooted at the computer (all drives), new style, with a status line,
// a and a new-folder button. Returns the chosen folder without a
// final "\" (a drive's root keeps its "\"), or nothing when cancelled. COM must be
// initialised on the calling thread.
std::optional<std::wstring> BrowseForFolder(HWND owner, const std::wstring& title);

// The font chooser preset with `font` and `color`, with effects (colour, underline,
// strike-out), offering point sizes from minimumSize to maximumSize. Returns false when
// cancelled, leaving both unchanged.
bool ChooseFontDialog(HWND owner, LOGFONTW& font, COLORREF& color, int minimumSize,
                      int maximumSize);

} // namespace win32
