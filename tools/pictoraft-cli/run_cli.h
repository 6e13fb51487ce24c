// The whole program behind main(): parse, run the files on worker threads, report.
#pragma once

#include "tools/pictoraft-cli/options.h"

#include <ostream>
#include <string>
#include <vector>

namespace pictoraft::cli {

// Arguments after the program name, as UTF-8. Returns the exit status: 0 when every
// file succeeded, 1 when any failed, 2 for a bad command line.
int RunCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
           bool showProgress, const PatternExpander& expandPattern = {});

} // namespace pictoraft::cli
