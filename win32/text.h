// Every string conversion the programs need, in one place. pictoraft keeps UTF-8 in
// its portable core and UTF-16 at the Win32 edge; the installer keeps texts in the
// system code page.
#pragma once

#include <string>
#include <string_view>

namespace win32 {

// Malformed input never fails: invalid UTF-8 becomes U+FFFD, a lone surrogate
// becomes U+FFFD, a character the system code page lacks becomes its default character.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);
std::wstring WideFromAnsi(std::string_view text);
std::string AnsiFromWide(std::wstring_view text);

} // namespace win32
