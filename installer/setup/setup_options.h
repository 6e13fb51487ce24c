// setupstub's command line: the switches of an unattended installation and the
// exit codes every run ends with.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace installer {

// The codes deployment tools understand without being told.
namespace exit_code {
inline constexpr int kInstalled = 0;
inline constexpr int kDiskFull = 112;
inline constexpr int kCancelled = 1602;
inline constexpr int kFatal = 1603;
inline constexpr int kAnotherRunning = 1618;
inline constexpr int kInvalidCommandLine = 1639;
inline constexpr int kRestartStarted = 1641;
inline constexpr int kRestartNeeded = 3010;
} // namespace exit_code

enum class SetupMode { Interactive, Silent, VerySilent };

struct SetupOptions {
    SetupMode mode = SetupMode::Interactive;
    std::optional<std::string> folder;   // /DIR
    std::optional<std::string> group;    // /GROUP
    std::optional<std::string> language; // /LANG
    std::optional<std::string> logFile;  // /LOG
    bool noIcons = false;
    std::optional<bool> desktop, quickLaunch;
    bool noRestart = false;
    bool suppressMessageBoxes = false;
    bool help = false;

    bool Silent() const { return mode != SetupMode::Interactive; }
    // Every question takes its default answer: asked for, or no window may show.
    bool NoQuestions() const { return suppressMessageBoxes || mode == SetupMode::VerySilent; }
};

struct ParsedSetupOptions {
    SetupOptions options;
    std::string error; // empty when the whole command line was understood
};

// Parses the parameters (the command line without the program). Parameters split at
// spaces and tabs outside double quotes, the quotes removed; a switch starts with
// "/" or "-", in any letter case, its value after "=". The close-programs window's
// "skiphwnd:" entry is let through. Everything else is an error; the switches read
// before it still count, so that a silent run reports the error silently.
ParsedSetupOptions ParseSetupOptions(std::string_view parameters);

// The text of /? : the switches and the exit codes.
std::string SetupHelpText();

// The process-wide options of this run, set once at start.
SetupOptions& SetupOptionsRecord();

} // namespace installer
