// Registry reads shared by setup and the uninstaller (Windows builds only).
#pragma once

#include "installer/common/path_system.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace installer {

// The root key for a script's root number; nullptr for numbers that name none.
HKEY RegistryRootKey(RegistryRoot root);

// A value as text: strings with %NAME% expanded (also plain ones), binary data
// as UTF-16 converted to the system code page, 32-bit numbers in signed decimal.
// Empty when the key or value is missing, larger than 8,192 bytes or of another
// type. With a computer name the remote registry under `root` is read.
std::string RegistryReadText(HKEY root, std::string_view key, std::string_view valueName,
                             std::string_view computerName = {});

bool RegistryValueExists(HKEY root, std::string_view key, std::string_view valueName);

} // namespace installer
