// One input file through one command: read, change, write.
#pragma once

#include "tools/pictoraft-cli/options.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace pictoraft::cli {

// Where the result of `input` goes under these options.
std::filesystem::path DestinationFor(const Options& options, const std::filesystem::path& input);

// Raises UsageError, naming both, when two inputs would be written to the same file.
void CheckDestinations(const Options& options);

struct FileOutcome {
    bool unchanged = false; // the input's bytes were copied (or left in place) as they were
    std::string report;     // how a byte budget was met; empty without one
    std::string warning;    // details the result lost against the --metadata choice
};

// Raises on any failure; the destination is then unchanged. byteBudget: the largest
// result allowed for this file (--max-bytes and this file's share of --max-total-bytes).
FileOutcome ProcessFile(const Options& options, const std::filesystem::path& input,
                        std::optional<std::uint64_t> byteBudget = std::nullopt);

} // namespace pictoraft::cli
