// Showing a web address in the user's browser (Windows builds only).
#pragma once

#include <string>

namespace installer {

// "http://" is put in front of an address without a scheme. The browser is the one
// registered for http, else Internet Explorer, else whatever the shell chooses.
// A browser that does not start is not reported.
void OpenWebAddress(const std::string& address);

} // namespace installer
