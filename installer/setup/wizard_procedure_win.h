// The wizard procedure: what the installer does once a language is chosen.
#pragma once

#include <string>

namespace installer {

// Returns the exit code when the wizard window is closed with its close box, or when
// an unattended run has ended; every other way out ends the program itself.
int RunWizard(const std::string& languageName);

} // namespace installer
