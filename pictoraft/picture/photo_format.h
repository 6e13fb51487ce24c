// What kind of picture a file holds, told by its first bytes rather than by its name:
// phones and web sites give names that do not match the content often enough.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace pictoraft {

enum class PhotoFormat {
    Jpeg,
    Png,
    WebP,
    Heif,        // HEIF with HEVC-coded pictures (a phone's HEIC), the kind the reader decodes
    Bmp,         // read by the BMP codec where a front end offers it, not by LoadPhoto
    Unsupported, // a picture format recognised but not read (GIF, TIFF, AVIF, ...)
    Unknown,     // nothing recognised: left to the JPEG decoder, whose error says what it found
};

struct DetectedFormat {
    PhotoFormat format = PhotoFormat::Unknown;
    // The name users know the format by ("PNG", "HEIF", "GIF", "AVIF"); empty for Unknown.
    std::string name;
};

// The leading bytes needed to tell every format apart (a HEIF's brands may take more:
// a shorter look judges them from the part it has).
inline constexpr std::size_t kFormatSniffBytes = 64;

DetectedFormat DetectPhotoFormat(std::span<const std::uint8_t> leadingBytes);

// The format of a file, from its first bytes; Unknown when it cannot be read (its reading
// then says why). For naming results before any work: ".jpg" for PNG, WebP and HEIF.
DetectedFormat DetectFileFormat(const std::filesystem::path& path);

// The text for a recognised format that is not read: "GIF pictures are not supported".
std::string NotSupportedText(const DetectedFormat& detected);

} // namespace pictoraft
