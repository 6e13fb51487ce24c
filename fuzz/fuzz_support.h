// Shared by the fuzz targets: the input as text, and as a file that lives in memory
// only (for readers that open a path).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

inline std::string AsText(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// An anonymous in-memory file reachable through a /proc path; rewritten for every input.
class MemoryFile {
public:
    MemoryFile();
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // Replaces the contents; false when the system refuses.
    bool Fill(const std::uint8_t* data, std::size_t size);
    const std::string& path() const { return path_; }

private:
    int descriptor_ = -1;
    std::string path_;
};

} // namespace fuzz
