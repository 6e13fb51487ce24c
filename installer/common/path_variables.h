// Path variables: words such as <programfiles> or <programname> in script texts,
// replaced by the folders of the running machine and the product's own values.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "installer/common/path_system.h"

namespace installer {

// The seven program values. The installer takes the first five from the script and
// sets the two paths when the installation run starts; the uninstaller takes all
// seven from its data file.
struct ProgramValues {
    std::string programName;
    std::string programVersion;
    std::string companyName;
    std::string programWebsite;
    std::string supportEmail;
    std::string installPath;
    std::string startMenuPath;
};

ProgramValues& PathProgramValues();

// The longest text an expansion may give. Program values may name further variables,
// so a small script could otherwise multiply a title into gigabytes; no real title,
// text or path comes near this.
inline constexpr std::size_t kLongestExpandedText = 8192;

// Replaces the nineteen variables in their fixed order, asking CurrentPathSystem()
// anew on every call. Creates a missing folder one level deep for each folder
// variable found. A variable without a value stays as written. Nothing when the
// text would grow past kLongestExpandedText: damaged script data.
std::optional<std::string> TryExpandPathVariables(std::string_view text);

std::optional<std::string> TryExpandPathVariables(std::string_view text, PathSystem& system,
                                                  const ProgramValues& values);

// The same, for callers that cannot refuse: a text that would grow too long is kept
// as written.
std::string ExpandPathVariables(std::string_view text);

std::string ExpandPathVariables(std::string_view text, PathSystem& system,
                                const ProgramValues& values);

} // namespace installer
