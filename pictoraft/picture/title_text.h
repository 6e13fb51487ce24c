// The title a picture gets when none is given.
#pragma once

#include <filesystem>
#include <string>

namespace pictoraft {

// The file name with only its last extension removed: "a.b.jpg" gives "a.b".
std::wstring DefaultTitle(const std::filesystem::path& path);

} // namespace pictoraft
