// Library registration through the system's registration program (Windows builds only).
#pragma once

#include <functional>
#include <string_view>

namespace installer {

// Runs regsvr32 from the system folder silently ("/s", "/u /s" to unregister) on the
// library and waits for it. 1 when it ended with exit code 0; 0 on a release without
// a known system folder or when the registration program is missing or empty.
// The wait is complete, so `waitCallback` is never called.
int RegisterLibrary(std::string_view file, int registerIt,
                    const std::function<void()>& waitCallback = {});

} // namespace installer
