// The wizard procedure: what the installer does once a language is chosen.
#pragma once

#include <string>

namespace installer {

// Returns when the wizard window is closed with its close box; every other way out
// ends the program itself.
void RunWizard(const std::string& languageName);

} // namespace installer
