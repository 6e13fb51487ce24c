// Screenshots taken by end-to-end tests: a window as it is on the screen, saved as PNG.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

namespace testing_ui {

// Copies the window's on-screen rectangle (frame included) and writes it as a PNG
// file, making missing folders. Returns false when nothing could be captured.
bool SaveWindowScreenshot(HWND window, const std::filesystem::path& png);

// Saves the whole screen (the virtual desktop of the test session) as a PNG file.
bool SaveScreenshot(const std::wstring& pngPath);

} // namespace testing_ui
