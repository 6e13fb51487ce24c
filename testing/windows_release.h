// Lets a test choose the Windows release that Wine reports to a program, for the
// processes started after it, and puts the previous setting back when it ends.
#pragma once

#include <optional>
#include <string>

namespace testing_ui {

// Wine's names: "winxp", "vista", "win7", "win8", "win10", ...
class ScopedWindowsRelease {
public:
    // For one program (by its file name, e.g. L"setupstub.exe"), or for every
    // program of the prefix when `exeName` is empty.
    ScopedWindowsRelease(const std::wstring& exeName, const std::wstring& release);
    ~ScopedWindowsRelease();
    ScopedWindowsRelease(const ScopedWindowsRelease&) = delete;
    ScopedWindowsRelease& operator=(const ScopedWindowsRelease&) = delete;

private:
    std::wstring keyPath_;
    std::optional<std::wstring> previous_;
};

} // namespace testing_ui
