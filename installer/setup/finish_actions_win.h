// What the finish page's Finish button does before the installer ends.
#pragma once

#include <windows.h>

namespace installer {

// The finish page's boxes by kind; null where the page has none.
struct FinishBoxes {
    HWND restart, launch, documentation, readme, website;
};

// The restart alone when the page offers it; otherwise the launch, documentation,
// read-me and website actions of the checked boxes, in that order. Failures are
// not reported.
void RunFinishActions(const FinishBoxes& boxes);

// Asks the system to restart (not forced), with the shutdown privilege enabled on
// the NT line. A failure is ignored.
void RestartComputer();

} // namespace installer
