// One line about a file the program could not work on: the file's name, the program's
// own error text and, for the JPEG library's numbered errors, what happened in words
// ("photo.jpg: JPEG error #117: the file ends before the picture does").
#pragma once

#include <exception>
#include <filesystem>
#include <string>

namespace pictoraft {

std::string FailureText(const std::filesystem::path& file, const std::exception& error);

// What a JPEG library message code means for the user; the library's own wording (in
// brackets) where there are no plainer words.
std::string JpegProblemInWords(int code, const std::string& libraryText);

} // namespace pictoraft
