// The hand-off from the wizard's review page to the installation run.
#pragma once

#include <windows.h>

namespace installer {

// The controls the installation run reads and writes.
struct InstallationControls {
    HWND destination, group, noGroup, desktop, quickLaunch;
    HWND status, progress, detail;
    HWND previous, next, cancel;
};

enum class InstallationResult { Installed, Cancelled };

// Runs the installation on the calling (window) thread, pumping its messages.
InstallationResult RunInstallation(const InstallationControls& controls);

} // namespace installer
