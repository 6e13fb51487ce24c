#include "tools/pictoraft-cli/terminal.h"

#include <unistd.h>

namespace pictoraft::cli {

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

} // namespace pictoraft::cli
