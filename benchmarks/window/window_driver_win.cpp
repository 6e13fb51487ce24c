#include "benchmarks/window/window_driver_win.h"

#include "pictoraft/common/control_ids.h"
#include "testing/folder_dialog.h"

#include <shlobj.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace window_benchmark {

namespace fs = std::filesystem;
namespace id = pictoraft::control_ids;
using namespace testing_ui;

namespace {

bool ChooseFolder(const Program& program, HWND window, const fs::path& folder) {
    Click(FindControl(window, id::Button1));
    HWND dialog = WaitForFolderDialog(program.id());
    if (!dialog) return false;
    const bool chosen = SelectInFolderDialog(dialog, folder);
    Click(::GetDlgItem(dialog, chosen ? IDOK : IDCANCEL));
    return chosen;
}

} // namespace

fs::path TemporaryFolder(const wchar_t* name) {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const fs::path folder = fs::path(temp) / name;
    fs::create_directories(folder);
    return folder;
}

fs::path WorkFolder() {
    wchar_t personal[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, personal);
    return fs::path(personal) / L"pictoraft";
}

void EmptyFolder(const fs::path& folder) {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        fs::remove_all(entry, ignored);
}

std::optional<ReadyWindow> StartOnPhotos(const fs::path& programFile, const fs::path& folder,
                                         const fs::path& photos, const std::wstring& limit) {
    const fs::path program = folder / L"pictoraft.exe";
    fs::copy_file(programFile, program, fs::copy_options::overwrite_existing);
    fs::remove(folder / L"pictoraft.ini");
    EmptyFolder(WorkFolder());

    ReadyWindow ready{Program::Start(program.wstring())};
    ready.window = ready.program.WaitForWindow(L"Resize images for emailing");
    if (!ready.window || !ChooseFolder(ready.program, ready.window, photos)) {
        std::fprintf(stderr, "the window or the folder dialog did not come up\n");
        return std::nullopt;
    }
    TypeText(FindControl(ready.window, id::thrdmax), limit);
    HWND sources = FindControl(ready.window, id::clBox1);
    WaitFor([&] { return !ListEntries(sources).empty(); }, std::chrono::minutes(2));
    ready.pictures = static_cast<int>(ListEntries(sources).size());
    std::vector<int> all(static_cast<std::size_t>(ready.pictures));
    for (int i = 0; i < ready.pictures; ++i)
        all[static_cast<std::size_t>(i)] = i;
    SelectEntries(sources, all);
    // The click loads a preview on its own thread: ready once it is shown (its frame
    // then names the picture's size).
    HWND previewFrame = FindControl(ready.window, id::GroupBox1);
    WaitFor([&] { return ReadText(previewFrame).rfind(L"Image size:", 0) == 0; },
            std::chrono::minutes(2));
    return ready;
}

} // namespace window_benchmark
