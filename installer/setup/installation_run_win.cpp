#include "installer/setup/installation_run.h"

namespace installer {

// The installation engine is not part of this runtime yet: nothing is copied and
// nothing is changed on the system, and the wizard is told so.
InstallationResult RunInstallation(const InstallationControls&) {
    return InstallationResult::Cancelled;
}

} // namespace installer
