// A program's parameters split as programs split them: at spaces and tabs outside
// double quotes, with the quotes removed: how setupstub and Uninst split their switches.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace installer {

// The parameters of a command line given without its program name.
std::vector<std::string> SplitParameters(std::string_view parameters);

} // namespace installer
