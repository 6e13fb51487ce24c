// The command line of pictoraft-cli, parsed into what to do.
#pragma once

#include "pictoraft/batch/new_size.h"
#include "pictoraft/picture/photo_metadata.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pictoraft::cli {

enum class Command { Help, Resize, RotateLeft, RotateRight, Sharpen };
// Decoded: a PNG, WebP or HEIF source, which is read but never written; its results
// are JPEG.
enum class FileFormat { Jpeg, Bmp, Decoded };

struct Options {
    Command command = Command::Help;
    int targetSize = 400;                 // --size: the worker's rule
    std::optional<PictureSize> exactSize; // --to WxH
    int filterIndex = 5;                  // B-Spline, as the program's default
    bool sharpen = true;
    unsigned jobs = 0; // 0: one per processor
    // Where results go: exactly one of these four.
    std::optional<std::filesystem::path> outputFolder; // --out
    std::optional<std::filesystem::path> outputFile;   // -o
    std::optional<std::string> suffix;                 // --suffix: beside the input
    bool inPlace = false;                              // --in-place: replaces the input
    bool overwrite = false;                            // an existing result file may be replaced
    bool keepDate = false;                      // the result gets the input's modification time
    bool keepOrientation = false;               // the stored pixels, Exif orientation ignored
    MetadataMode metadata = MetadataMode::None; // --metadata: the details results carry
    std::uint64_t maxPixels = 300'000'000;      // larger pictures fail before decoding
    std::optional<std::uint64_t> maxBytes;      // each result at most this many bytes
    std::optional<std::uint64_t> maxTotalBytes; // all results together at most this many
    std::vector<std::filesystem::path> files;
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Windows shells leave "*" and "?" to the program: this gives the files a pattern
// matches (UTF-8, empty when none). Where the shell expands them, there is none.
using PatternExpander = std::function<std::vector<std::string>(const std::string& pattern)>;

// Arguments after the program name, as UTF-8. Raises UsageError, also for a file
// pattern that matches nothing.
Options ParseOptions(const std::vector<std::string>& arguments,
                     const PatternExpander& expandPattern = {});

std::filesystem::path PathFromUtf8(const std::string& text);

// The format a file name asks for: ".bmp" or ".jpg"/".jpeg", in any case.
std::optional<FileFormat> FormatFromExtension(const std::filesystem::path& path);

extern const char* const helpText;

} // namespace pictoraft::cli
