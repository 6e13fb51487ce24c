// The install script as written -> the script the runtime reads: readable task and
// close-program lines become their byte forms, and every section and key is
// checked against the ones the runtime knows.
#pragma once

#include "tools/mksetup/findings.h"

#include <string>

namespace mksetup {

// text has CR LF line ends already; where names the file in messages.
std::string ConvertScript(const std::string& text, const std::string& where, Findings& findings);

// The runtime script with its task and close-program lines made readable again.
std::string ReadableScript(const std::string& text);

// The value of the first entry of that section and key (names in any case), trimmed;
// empty when there is none.
std::string TrimmedScriptValue(const std::string& text, const std::string& section,
                               const std::string& key);

} // namespace mksetup
