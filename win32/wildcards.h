// Windows shells hand "*" and "?" to a program as typed: command-line tools expand them
// themselves. As with the system's own tools, only the last part of a path may hold them,
// and nothing else ("[", "]") is special, so a name with brackets stays a plain name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace win32 {

bool IsWildcardPattern(std::wstring_view argument);

enum class WildcardMatches { FilesOnly, FilesAndFolders };

// The entries the pattern matches, each with the pattern's folder part in front, sorted
// by name without regard to case; empty when nothing matches.
std::vector<std::wstring> ExpandWildcardPattern(const std::wstring& pattern,
                                                WildcardMatches matches);

} // namespace win32
