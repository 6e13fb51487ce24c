// Reads a TIFF block (the body of an Exif segment) in the byte order its header names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace pictoraft {

// Offsets come from the file: callers check each one with fits() before reading there.
class TiffReader {
public:
    explicit TiffReader(std::span<const std::uint8_t> tiff) : tiff_(tiff) {}

    // Takes the byte order from the header; false when the block is no TIFF block.
    bool ReadHeader() {
        if (tiff_.size() < 8) return false;
        if (tiff_[0] == 'I' && tiff_[1] == 'I')
            little_ = true;
        else if (tiff_[0] == 'M' && tiff_[1] == 'M')
            little_ = false;
        else
            return false;
        return u16(2) == 42;
    }
    bool little() const { return little_; }
    std::span<const std::uint8_t> bytes() const { return tiff_; }

    bool fits(std::uint64_t offset, std::uint64_t count) const {
        return offset <= tiff_.size() && count <= tiff_.size() - offset;
    }
    unsigned u16(std::size_t at) const {
        const unsigned a = tiff_[at], b = tiff_[at + 1];
        return little_ ? a | b << 8 : a << 8 | b;
    }
    std::uint32_t u32(std::size_t at) const {
        const std::uint32_t low = u16(at + (little_ ? 0 : 2));
        const std::uint32_t high = u16(at + (little_ ? 2 : 0));
        return high << 16 | low;
    }

private:
    std::span<const std::uint8_t> tiff_;
    bool little_ = true;
};

} // namespace pictoraft
