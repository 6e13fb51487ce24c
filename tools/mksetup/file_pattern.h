// File arguments with "*" and "?": Windows shells hand them over as typed.
#pragma once

#include <string>
#include <vector>

namespace mksetup {

// What the argument names: itself where the shell expands patterns (or it holds none),
// else the files (and, with foldersToo, folders) it matches; empty when nothing does.
std::vector<std::string> MatchingPaths(const std::string& argument, bool foldersToo);

} // namespace mksetup
