// Whole-file reads and crash-safe whole-file writes. Raise FileError on failure.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace pictoraft {

// The file's complete contents. Files larger than a picture may take are refused.
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path);

// Creates the file or replaces its contents. The data goes to a new file beside the
// destination first, which then takes the destination's place in one step, so a
// failure part-way never leaves a truncated file where the old one was.
void WriteFileReplacing(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

} // namespace pictoraft
