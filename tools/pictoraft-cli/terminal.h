#pragma once

namespace pictoraft::cli {

// Whether standard error is shown to a person, so a progress line makes sense there.
bool StandardErrorIsTerminal();

} // namespace pictoraft::cli
