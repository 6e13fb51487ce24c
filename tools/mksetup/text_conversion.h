// Turns the texts an author writes into the form the installer runtime reads:
// 8-bit Western (Windows-1252) text with CR LF line ends.
#pragma once

#include <string>
#include <string_view>

namespace mksetup {

// Every line end (LF, CR LF or a lone CR) becomes CR LF; the runtime reads an
// LF-only file as one single line.
std::string ToCrLf(const std::string& text);

// A UTF-8 text (with or without byte-order mark) that uses characters beyond ASCII
// is recoded to Windows-1252; text that is not valid UTF-8 is taken to be 8-bit
// already and kept. False, with the offending character in *problem, when a
// character has no Windows-1252 form.
bool ToWindows1252(const std::string& text, std::string& result, std::string* problem);

// Windows-1252 back to UTF-8, for printing.
std::string Windows1252ToUtf8(const std::string& text);

// A text from a file made printable for a terminal: every control character (below
// 0x20, and DEL) becomes "\xNN", so that escape sequences in a crafted name cannot
// rewrite or hide what is listed. Line feeds stay when keepLineFeeds is set.
std::string VisibleText(std::string_view text, bool keepLineFeeds = false);

} // namespace mksetup
