// The numbers of the uninstaller texts, in the order the language file lists them.
// A translation keeps the order, so the code names each text by what it says in the
// reference language.
#pragma once

namespace installer::uninstaller_text {

inline constexpr int kUninstallCaption = 1;
inline constexpr int kUninstallQuestion = 2;
inline constexpr int kWindowTitle = 3;
inline constexpr int kError = 4;
inline constexpr int kErrorOpeningWindow = 5;
inline constexpr int kPleaseWait = 6;
inline constexpr int kCancelButton = 7;
inline constexpr int kRebootCaption = 8;
inline constexpr int kRebootQuestion = 9;
inline constexpr int kInformation = 10;
inline constexpr int kUninstalled = 11;

} // namespace installer::uninstaller_text
