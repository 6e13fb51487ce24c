// The uninstaller program image that setupstub carries (Windows builds only).
#pragma once

#include <windows.h>

#include <string_view>

namespace installer {

// The bytes of the embedded uninstaller in `module` (the running program when
// nullptr); empty when it has none. They stay valid while the module is loaded.
std::string_view EmbeddedUninstallerImage(HMODULE module = nullptr);

} // namespace installer
