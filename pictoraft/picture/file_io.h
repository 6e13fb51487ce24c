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
// failure part-way never leaves a truncated file where the old one was. A symbolic
// link is written through to the file it names; a read-only destination is refused;
// a replaced file keeps its permissions (and, where the system lets us, its owner).
void WriteFileReplacing(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// The same for a file that must not exist yet: raises FileError (Create) when the path
// is taken, also when it is taken between a check and the write.
void WriteNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

} // namespace pictoraft
