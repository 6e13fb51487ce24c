// Errors raised by the picture layer. Their texts are the ones the program shows.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace pictoraft {

// A path as UTF-8 text, for messages.
std::string DisplayPath(const std::filesystem::path& path);

// "Cannot open file "<path>". <reason>" or "Cannot create file "<path>". <reason>".
class FileError : public std::runtime_error {
public:
    enum class Kind { Open, Create };
    FileError(Kind kind, const std::filesystem::path& path, const std::string& reason);
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// "JPEG error #<code>", code being the decoder's or encoder's message code. detail() is
// the library's own wording, for front ends that can show more than the short text.
class JpegError : public std::runtime_error {
public:
    JpegError(int code, std::string detail);
    int code() const { return code_; }
    const std::string& detail() const { return detail_; }

private:
    int code_;
    std::string detail_;
};

// Data that is not a picture this layer can read (a damaged or unsupported BMP).
class PictureFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace pictoraft
