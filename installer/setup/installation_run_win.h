// The hand-off from the wizard's review page to the installation run.
#pragma once

#include <windows.h>

#include <array>

namespace installer {

// The controls the installation run reads and writes.
struct InstallationControls {
    HWND wizard;
    HWND destination, group, noGroup, desktop, quickLaunch;
    HWND status, progress, detail;
    HWND previous, next, cancel;
    // The finish page's message and its five option boxes (null where not made):
    // a rollback changes them.
    HWND finishText;
    std::array<HWND, 5> finishBoxes;
};

// Cancelled: the user stopped it; Failed: an error stopped it, or it placed no file
// or no uninstaller. Both are rolled back.
enum class InstallationResult { Installed, Cancelled, Failed };

// Runs the installation on the calling (window) thread, pumping its messages. The
// wizard's Cancel button only sets `cancelPressed` while the run lasts; the run asks.
InstallationResult RunInstallation(const InstallationControls& controls, bool& cancelPressed);

} // namespace installer
