// What the checks of a project found: errors stop a build, warnings are printed.
#pragma once

#include <string>
#include <vector>

namespace mksetup {

struct Findings {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;

    void Error(const std::string& where, const std::string& what) {
        errors.push_back(where + ": " + what);
    }
    void Warning(const std::string& where, const std::string& what) {
        warnings.push_back(where + ": " + what);
    }
};

} // namespace mksetup
