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

// The parameters of the program's whole command line: what follows its own path.
// The list of installed programs starts the uninstaller by its path without quotes,
// spaces and all, so a command line that begins with the program's own path, in
// any letter case, is taken to end the path there; otherwise the program name ends
// at its closing quote or at the first space or tab.
std::string_view ParametersAfterProgram(std::string_view commandLine, std::string_view ownPath);

UninstallerStage StageFor(std::string_view firstParameter);

} // namespace installer
