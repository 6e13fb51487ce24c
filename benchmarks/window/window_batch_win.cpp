// Window batch benchmark: drives the real pictoraft.exe through ">" over a folder of
// photos at a given worker limit and reports the time from the click to the last
// worker's finish, the worst answer time of a probe that sends the window a message
// every 20 ms meanwhile, and the program's peak memory.
//   window_batch_benchmark PICTORAFT.EXE PHOTO_FOLDER LIMIT
// The program runs as a copy in a temporary folder (its settings file stays there);
// the work folder is emptied before and after. Figures only: nothing passes or fails.
#include "pictoraft/mainwindow/control_ids.h"
#include "testing/folder_dialog.h"
#include "testing/ui_automation.h"

#include <psapi.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace id = pictoraft::control_ids;
using namespace testing_ui;
using Clock = std::chrono::steady_clock;

void EmptyFolder(const fs::path& folder) {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        fs::remove_all(entry, ignored);
}

bool ChooseFolder(const Program& program, HWND window, const fs::path& folder) {
    Click(FindControl(window, id::Button1));
    HWND dialog = WaitForFolderDialog(program.id());
    if (!dialog) return false;
    const bool chosen = SelectInFolderDialog(dialog, folder);
    Click(::GetDlgItem(dialog, chosen ? IDOK : IDCANCEL));
    return chosen;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: window_batch_benchmark PICTORAFT.EXE PHOTO_FOLDER LIMIT\n");
        return 2;
    }
    const std::wstring limit = argv[3];
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const fs::path programFolder = fs::path(temp) / L"window-batch-benchmark";
    fs::create_directories(programFolder);
    // The photos go to the system drive: the folder picker's tree reaches it under Wine
    // (Wine's drive for the Unix root cannot be selected in it).
    const fs::path photos = programFolder / L"photos";
    fs::create_directories(photos);
    for (const auto& entry : fs::directory_iterator(argv[2]))
        fs::copy_file(entry.path(), photos / entry.path().filename(),
                      fs::copy_options::skip_existing);
    const fs::path program = programFolder / L"pictoraft.exe";
    fs::copy_file(argv[1], program, fs::copy_options::overwrite_existing);
    fs::remove(programFolder / L"pictoraft.ini");
    wchar_t personal[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, personal);
    const fs::path work = fs::path(personal) / L"pictoraft";
    EmptyFolder(work);

    Program running = Program::Start(program.wstring());
    HWND window = running.WaitForWindow(L"Resize images for emailing");
    if (!window || !ChooseFolder(running, window, photos)) {
        std::fprintf(stderr, "the window or the folder dialog did not come up\n");
        return 1;
    }
    TypeText(FindControl(window, id::thrdmax), limit);
    HWND sources = FindControl(window, id::clBox1);
    WaitFor([&] { return !ListEntries(sources).empty(); });
    const int count = static_cast<int>(ListEntries(sources).size());
    std::vector<int> all(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        all[static_cast<std::size_t>(i)] = i;
    SelectEntries(sources, all);
    ::Sleep(500);

    // The source list's click loads a preview: let it finish before the clock starts.
    ::SendMessageW(window, WM_NULL, 0, 0);
    std::atomic<bool> running_probe{true};
    std::atomic<long long> worstAnswerUs{0};
    std::thread probe([&] {
        while (running_probe) {
            const auto sent = Clock::now();
            DWORD_PTR ignored = 0;
            ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
            const long long us =
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent).count();
            long long worst = worstAnswerUs;
            while (us > worst && !worstAnswerUs.compare_exchange_weak(worst, us)) {
            }
            ::Sleep(20);
        }
    });

    HWND work_list = FindControl(window, id::ListBox1);
    HWND activity = FindControl(window, id::Label3);
    const auto start = Clock::now();
    Click(FindControl(window, id::Sel1));
    WaitFor(
        [&] {
            return static_cast<int>(ListEntries(work_list).size()) == count &&
                   ReadText(activity) == L"Active threads ( 0 )";
        },
        std::chrono::minutes(30));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    running_probe = false;
    probe.join();

    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    ::GetProcessMemoryInfo(running.handle(), &memory, sizeof memory);
    int written = 0;
    for (const auto& entry : fs::directory_iterator(work))
        written += entry.is_regular_file() ? 1 : 0;
    std::printf(
        "photos %d, limit %ls: %.2f s from the click to the last finish, %d files written\n", count,
        limit.c_str(), seconds, written);
    std::printf("worst answer to the probe: %.1f ms\n", worstAnswerUs / 1000.0);
    std::printf("peak working set %.0f MB, peak private bytes %.0f MB\n",
                memory.PeakWorkingSetSize / 1048576.0, memory.PeakPagefileUsage / 1048576.0);

    running.Close();
    running.WaitForExit();
    EmptyFolder(work);
    return 0;
}
