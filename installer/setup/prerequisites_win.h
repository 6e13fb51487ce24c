// The checks made before the wizard window is built: the running system, the runtime
// framework, programs that must be closed and an older installation. Each returns
// when the installation may go on and ends the program otherwise.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace installer {

void CheckSystemRequirements();
void CheckFramework();
void CloseExistingPrograms();
void CheckOlderInstallation();

// Whether framework version `index` (0 = 1.0 ... 4 = 3.5) is registered.
bool FrameworkPresent(int index);

// Calls back with (root, sub-key path) for each sub-key of `key`, descending first
// when `recurse` is true.
void EnumerateSubkeys(HKEY root, std::string_view key, bool recurse,
                      const std::function<void(HKEY, const std::string&)>& callback);

// The first top-level window whose title equals (mode 0) or contains (mode 1) the
// given title, compared lower-cased and trimmed; null for an empty title.
HWND FindWindowByTitle(const std::string& title, int matchMode);

// The handle given as "skiphwnd:<number>" in the first command-line parameter.
HWND SkipWindowFromCommandLine();

} // namespace installer
