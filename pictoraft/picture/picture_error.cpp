#include "pictoraft/picture/picture_error.h"

namespace pictoraft {

std::string DisplayPath(const std::filesystem::path& path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

FileError::FileError(Kind kind, const std::filesystem::path& path, const std::string& reason)
    : std::runtime_error(
          std::string(kind == Kind::Open ? "Cannot open file \"" : "Cannot create file \"") +
          DisplayPath(path) + "\". " + reason),
      kind_(kind) {}

JpegError::JpegError(int code, std::string detail)
    : std::runtime_error("JPEG error #" + std::to_string(code)), code_(code),
      detail_(std::move(detail)) {}

} // namespace pictoraft
