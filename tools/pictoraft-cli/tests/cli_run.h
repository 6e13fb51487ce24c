// pictoraft-cli's whole program run in the test process, with its output captured.
#pragma once

#include "tools/pictoraft-cli/run_cli.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace pictoraft::cli::test_run {

struct Run {
    int status;
    std::string out;
    std::string err;
};

inline Run RunCapturing(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    const int status = RunCli(arguments, out, err, false);
    return {status, out.str(), err.str()};
}

inline std::string FileText(const std::filesystem::path& path) {
    const auto u8 = path.u8string();
    return std::string(u8.begin(), u8.end());
}

inline bool Has(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

} // namespace pictoraft::cli::test_run
