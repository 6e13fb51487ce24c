// How setupstub speaks to the user before and outside its windows, and how it ends.
#pragma once

#include <windows.h>

#include <string>

namespace installer {

// A modal message box in the system code page; owner may be null.
int ShowInstallerMessage(HWND owner, const std::string& caption, const std::string& text,
                         UINT flags);

// Releases the runtime's resources and ends the process with the exit code (one of
// exit_code's), logged. Every way the installer ends goes through here.
[[noreturn]] void EndProgram(int exitCode);

// A failure that ends the installer: a message box interactively; in the silent modes
// no window, only a log line.
[[noreturn]] void EndWithError(HWND owner, const std::string& caption, const std::string& text,
                               UINT icon, int exitCode);

// A question, or a message that lets the installer go on: shown, unless the run
// takes every default (then `defaultAnswer`, an ID such as IDNO, is logged and
// returned without a window).
int AskInstaller(HWND owner, const std::string& caption, const std::string& text, UINT flags,
                 int defaultAnswer);

// A window that EndProgram destroys first (the wizard and the background), so that
// no user interface is left while the rest is released. Null clears the slot.
enum class EndWindow { Wizard, Background, Dialog };
void SetEndWindow(EndWindow slot, HWND window);

// Runs a window's own modal event loop until *done is true. Keyboard navigation
// (Tab, Enter for the default button) goes through the dialog manager.
void RunModalLoop(HWND window, const bool& done);

} // namespace installer
