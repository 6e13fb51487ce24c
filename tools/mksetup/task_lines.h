// Task lines as authors write them and as the runtime reads them.
//
// Written form:  {COMMAND} | field 2 | field 3 | ... || f1,f2,f3,f4,f5,f6
// Fields are separated by "|" and trimmed of spaces; an empty field is written
// as "| |". After "||" come the six system flags (NT 4.0, 98, Me, 2000, XP,
// Vista), 1 to run on that system, 0 not to. The runtime form separates the
// fields with byte 0x01 and puts byte 0x02 before the flags.
#pragma once

#include <string>
#include <vector>

namespace mksetup {

enum class TaskList { Installer, Uninstaller };

// Converts a written task line to the runtime form; a line that already holds
// 0x01 or 0x02 is taken as converted. Problems (unknown command, missing
// required field, malformed flags) are appended to *problems; the line is still
// converted as far as it can be.
std::string ConvertTaskLine(const std::string& written, TaskList list,
                            std::vector<std::string>& problems);

// The runtime form back in the written form, for printing.
std::string ReadableTaskLine(const std::string& runtime);

// [CloseExistingPrograms]: "window title | match mode" <-> title 0x01 mode.
std::string ConvertCloseProgramLine(const std::string& written, std::vector<std::string>& problems);
std::string ReadableCloseProgramLine(const std::string& runtime);

} // namespace mksetup
