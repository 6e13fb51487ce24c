#include "tools/pictoraft-cli/terminal.h"

#include <unistd.h>

namespace pictoraft::cli {

bool standardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

} // namespace pictoraft::cli
