// A private pictoraft for one end-to-end test: its own copy of the program (so its
// settings file is the test's), a source folder of photos made by the test, and the
// work folder emptied before and after.
#pragma once

#include "pictoraft/common/control_ids.h"
#include "pictoraft/picture/bitmap.h"
#include "testing/ui_automation.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pictoraft_e2e {

namespace fs = std::filesystem;
namespace id = pictoraft::control_ids;

// A colourful test photo with detail, so resampling filters give different pixels.
pictoraft::Bitmap PhotoBitmap(int width, int height, int seed);
void WritePhoto(const fs::path& path, int width, int height, int seed);
pictoraft::Bitmap DecodeFile(const fs::path& path);
std::vector<std::uint8_t> FileBytes(const fs::path& path);

class PictoraftSession {
public:
    PictoraftSession();
    ~PictoraftSession();

    const fs::path& root() const { return root_; }
    const fs::path& sourceFolder() const { return source_; }
    const fs::path& workFolder() const { return work_; }
    fs::path settingsFile() const { return program_.parent_path() / L"pictoraft.ini"; }

    // Starts the program and waits for its main window.
    HWND Start(testing_ui::Timeout timeout = testing_ui::kDefaultTimeout);
    // Closes the window and waits for the program to end; returns its exit code.
    long Close();
    testing_ui::Program& program() { return *running_; }
    HWND window() const { return window_; }
    HWND Control(int controlId) const { return testing_ui::FindControl(window_, controlId); }

    // Chooses a folder through the folder dialog, typing its path as a user can.
    bool ChooseSourceFolder(const fs::path& folder);
    // The same through the folder dialog that `button` opens.
    bool ChooseFolderWith(HWND button, const fs::path& folder);
    // Lists the source folder, waits until it shows `count` photos and adds them all
    // to the work list.
    bool AddSourcePhotos(std::size_t count);
    // Waits until no worker is active.
    bool WaitForWorkers();
    void Screenshot(const std::string& name) const;

private:
    fs::path root_;
    fs::path program_;
    fs::path source_;
    fs::path work_;
    std::optional<testing_ui::Program> running_;
    HWND window_ = nullptr;
};

} // namespace pictoraft_e2e

namespace pictoraft_e2e {

// What a worker writes for `source` at `targetSize` with this filter and sharpening.
std::vector<std::uint8_t> ExpectedResize(const fs::path& source, int targetSize, int filter,
                                         bool sharpen);
std::vector<std::uint8_t> DiskBytes(const fs::path& path);
// A file's bytes as text; empty when it cannot be read.
std::string ReadAll(const fs::path& path);
// The index of a list entry, -1 when absent.
int IndexOf(HWND listBox, const std::wstring& entry);
// Any visible message box of the program.
bool MessageBoxShown(DWORD processId);

} // namespace pictoraft_e2e
