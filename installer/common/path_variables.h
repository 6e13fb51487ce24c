// Path variables: words such as <programfiles> or <programname> in script texts,
// replaced by the folders of the running machine and the product's own values.
#pragma once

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

// Replaces the nineteen variables in their fixed order, asking CurrentPathSystem()
// anew on every call. Creates a missing folder one level deep for each folder
// variable found. Never fails: a variable without a value stays as written.
std::string ExpandPathVariables(std::string_view text);

std::string ExpandPathVariables(std::string_view text, PathSystem& system,
                                const ProgramValues& values);

} // namespace installer
