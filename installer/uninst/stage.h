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

// The whole command line of either stage. The first stage takes /SILENT and /LOG=file
// (switches with "/" or "-", any case); the second stage gets "-uninstall" first and
// the same switches, plus /ORIGIN=path, the first stage's program, which a silent
// first stage keeps running until the second has ended. Anything else: stage None.
struct UninstallerCommand {
    UninstallerStage stage = UninstallerStage::CopyAndRestart;
    bool silent = false;
    std::string logFile, origin;
};
UninstallerCommand ReadUninstallerCommand(std::string_view parameters);

// The second stage's parameters for a first stage started with `command`.
std::string SecondStageParameters(const UninstallerCommand& command, std::string_view ownPath);

// Exit codes of either stage.
namespace uninstaller_exit {
inline constexpr int kRemoved = 0;
inline constexpr int kDeclined = 1602;
inline constexpr int kFailed = 1603;
inline constexpr int kInvalidCommandLine = 1639;
inline constexpr int kRestartNeeded = 3010;
} // namespace uninstaller_exit

} // namespace installer
