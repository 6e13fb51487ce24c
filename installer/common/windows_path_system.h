// The real system behind the path variables (Windows builds only). setupstub and
// Uninst install it with UsePathSystem(&WindowsPathSystem()) at start.
#pragma once

#include "installer/common/path_system.h"

namespace installer {

PathSystem& WindowsPathSystem();

} // namespace installer
