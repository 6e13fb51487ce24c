// Restarting the computer at the end of an uninstall (Windows builds only).
#pragma once

namespace installer {

// Asks the system to restart, not forced; on NT the process takes the shutdown
// privilege first. False when the system refused.
bool RestartComputer();

} // namespace installer
