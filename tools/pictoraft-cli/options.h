// The command line of pictoraft-cli, parsed into what to do.
#pragma once

#include "pictoraft/batch/new_size.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pictoraft::cli {

enum class Command { Help, Resize, RotateLeft, RotateRight, Sharpen };
enum class FileFormat { Jpeg, Bmp };

struct Options {
    Command command = Command::Help;
    int targetSize = 400;                 // --size: the worker's rule
    std::optional<PictureSize> exactSize; // --to WxH
    int filterIndex = 5;                  // B-Spline, as the program's default
    bool sharpen = true;
    unsigned jobs = 0; // 0: one per processor
    std::optional<std::filesystem::path> outputFolder;
    std::optional<std::filesystem::path> outputFile;
    std::vector<std::filesystem::path> files;
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Arguments after the program name, as UTF-8. Raises UsageError.
Options ParseOptions(const std::vector<std::string>& arguments);

std::filesystem::path PathFromUtf8(const std::string& text);

// The format a file name asks for: ".bmp" or ".jpg"/".jpeg", in any case.
std::optional<FileFormat> FormatFromExtension(const std::filesystem::path& path);

extern const char* const helpText;

} // namespace pictoraft::cli
