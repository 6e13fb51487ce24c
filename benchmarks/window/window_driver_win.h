// What the window benchmarks share: pictoraft.exe run as a fresh copy in a temporary
// folder (its settings file stays there), the work folder emptied, the source folder
// picked through the folder dialog, the worker limit typed and every source picture
// selected, as a user does before ">".
#pragma once

#include "testing/ui_automation.h"

#include <filesystem>
#include <optional>
#include <string>

namespace window_benchmark {

// A folder of that name in the temporary folder, created.
std::filesystem::path TemporaryFolder(const wchar_t* name);
// Documents\pictoraft, where the program writes its work list.
std::filesystem::path WorkFolder();
void EmptyFolder(const std::filesystem::path& folder);

struct ReadyWindow {
    testing_ui::Program program;
    HWND window = nullptr;
    int pictures = 0; // in the source list, all selected
};

// Copies `programFile` into `folder` and starts it on `photos` (a folder the dialog's
// tree reaches: one on the system drive) with the worker limit `limit`, every
// picture selected and the preview shown. Empty, with a message, when the window or
// the folder dialog does not come up.
std::optional<ReadyWindow> StartOnPhotos(const std::filesystem::path& programFile,
                                         const std::filesystem::path& folder,
                                         const std::filesystem::path& photos,
                                         const std::wstring& limit);

} // namespace window_benchmark
