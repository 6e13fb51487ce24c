// One input file through one command: read, change, write.
#pragma once

#include "tools/pictoraft-cli/options.h"

#include <filesystem>

namespace pictoraft::cli {

// Where the result of `input` goes under these options.
std::filesystem::path DestinationFor(const Options& options, const std::filesystem::path& input);

// Raises on any failure; the destination is then unchanged.
void ProcessFile(const Options& options, const std::filesystem::path& input);

} // namespace pictoraft::cli
