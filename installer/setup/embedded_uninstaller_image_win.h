// The uninstaller program image that setupstub carries (Windows builds only).
#pragma once

#include <windows.h>

#include <string>

namespace installer {

// The embedded uninstaller program of `module` (the running program when nullptr),
// unpacked; empty when it has none or its packed form is damaged.
std::string EmbeddedUninstallerImage(HMODULE module = nullptr);

} // namespace installer
