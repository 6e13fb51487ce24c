// Environment variables on the 9x releases live as SET lines in AUTOEXEC.BAT.
// These turn the file's text into the text to write back.
#pragma once

#include <string>
#include <string_view>

namespace installer {

// Every line of the file followed by CR LF, then "SET name=value" (both trimmed)
// without a line end. Lines may end in CR LF, CR or LF.
std::string AutoexecWithVariable(std::string_view text, std::string_view name,
                                 std::string_view value);

// Every line trimmed and followed by CR LF, except the SET lines of that variable
// (a line containing "set" in any case whose second space-separated field, up to
// its "=", names the variable, compared lower-cased and trimmed).
std::string AutoexecWithoutVariable(std::string_view text, std::string_view name);

} // namespace installer
