// Which of its two stages the uninstaller runs, from its command line.
#pragma once

#include <string>
#include <string_view>

namespace installer {

enum class UninstallerStage {
    CopyAndRestart, // no parameter: started from the install folder
    Uninstall,      // "-uninstall": the temporary copy
    None,           // anything else: end without doing anything
};

// The first parameter of a command line given without its program name, split as
// programs split their parameters: at spaces and tabs outside double quotes, with
// the quotes removed.
std::string FirstParameter(std::string_view parameters);

UninstallerStage StageFor(std::string_view firstParameter);

} // namespace installer
