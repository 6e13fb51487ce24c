// The /LOG file of a run (installer or uninstaller): one line per step, each with its local time.
// Any thread may write; without a log file every line is dropped.
#pragma once

#include <string>

namespace installer {

// Creates (or replaces, or with `append` continues) the log file; false when it
// cannot be written.
bool OpenRunLog(const std::string& path, bool append = false);
void CloseRunLog();
bool RunLogIsOpen();

// Writes "yyyy-mm-dd hh:mm:ss.mmm text" and a line end, and hands it to the system
// at once, so that a log survives however the process ends.
void LogRunLine(const std::string& text);

} // namespace installer
