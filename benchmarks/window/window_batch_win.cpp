// Window batch benchmark: drives the real pictoraft.exe through ">" over a folder of
// photos at a given worker limit and reports the time from the click to the last
// worker's finish, the median and worst answer times of a probe that sends the window a
// message every 20 ms meanwhile (the worst five with their moments), and the program's
// peak memory. With --cli, pictoraft-cli resizes the same photos on 2 jobs afterwards
// (the window's default choices: longer side 400, B-spline, sharpened), for the ratio.
// With --no-probe nothing is sent to the window during the batch: the probe and the
// look for the end cost the window's thread a cross-process message each (150 a second
// together), which the CLI does not pay; the end is then when the last result file
// appears in the work folder, and only the time is reported.
//   window_batch_benchmark PICTORAFT.EXE PHOTO_FOLDER LIMIT [--no-probe]
//                          [--cli PICTORAFT-CLI.EXE]
// The program runs as a copy in a temporary folder (its settings file stays there);
// the work folder is emptied before and after. Figures only: nothing passes or fails.
// Other programs' load skews every figure: the machine's load is printed beside them.
#include "benchmarks/window/window_driver_win.h"
#include "pictoraft/common/control_ids.h"
#include "testing/ui_automation.h"

#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace id = pictoraft::control_ids;
using namespace testing_ui;
using Clock = std::chrono::steady_clock;

// The host's load averages where the system shows them (Wine maps the Unix root to Z:).
std::string MachineLoad() {
    std::ifstream file("Z:\\proc\\loadavg");
    std::string one, five, fifteen;
    if (!(file >> one >> five >> fifteen)) return "unknown";
    return one + " " + five + " " + fifteen;
}

void PrintMachine(const char* when) {
    SYSTEM_INFO system{};
    ::GetSystemInfo(&system);
    std::printf("%s: %lu processors, load (1, 5, 15 min) %s\n", when, system.dwNumberOfProcessors,
                MachineLoad().c_str());
}

struct Answer {
    double atSeconds; // since the click
    long long us;
};

// Runs pictoraft-cli over the photos on 2 jobs into a fresh folder; its wall time.
double RunCli(const fs::path& cli, const fs::path& photos, const fs::path& out) {
    fs::remove_all(out);
    std::wstring command =
        L"\"" + cli.wstring() + L"\" resize --jobs 2 --size 400 --out \"" + out.wstring() + L"\"";
    for (const auto& entry : fs::directory_iterator(photos))
        command += L" \"" + entry.path().wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const auto start = Clock::now();
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process))
        return -1;
    ::WaitForSingleObject(process.hProcess, INFINITE);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    DWORD code = 1;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    fs::remove_all(out);
    return code == 0 ? seconds : -1;
}

// The results in the work folder: written under a temporary name and renamed when
// whole, so each counts once it is complete.
int ResultFiles(const fs::path& work) {
    int results = 0;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(work, ignored)) {
        auto extension = entry.path().extension().wstring();
        std::transform(extension.begin(), extension.end(), extension.begin(), ::towlower);
        results += extension == L".jpg" ? 1 : 0;
    }
    return results;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    bool probing = true;
    const wchar_t* cliProgram = nullptr;
    bool usable = argc >= 4;
    for (int i = 4; i < argc && usable; ++i) {
        const std::wstring option = argv[i];
        if (option == L"--no-probe")
            probing = false;
        else if (option == L"--cli" && i + 1 < argc)
            cliProgram = argv[++i];
        else
            usable = false;
    }
    if (!usable) {
        std::fprintf(stderr, "usage: window_batch_benchmark PICTORAFT.EXE PHOTO_FOLDER LIMIT "
                             "[--no-probe] [--cli PICTORAFT-CLI.EXE]\n");
        return 2;
    }
    const std::wstring limit = argv[3];
    PrintMachine("before");
    const fs::path programFolder = window_benchmark::TemporaryFolder(L"window-batch-benchmark");
    // The photos go to the system drive: the folder picker's tree reaches it under Wine
    // (Wine's drive for the Unix root cannot be selected in it). Emptied first: photos of
    // an earlier run with another set must not join this one.
    const fs::path photos = programFolder / L"photos";
    fs::remove_all(photos);
    fs::create_directories(photos);
    for (const auto& entry : fs::directory_iterator(argv[2]))
        fs::copy_file(entry.path(), photos / entry.path().filename());
    const fs::path work = window_benchmark::WorkFolder();
    auto ready = window_benchmark::StartOnPhotos(argv[1], programFolder, photos, limit);
    if (!ready) return 1;
    Program& running = ready->program;
    HWND window = ready->window;
    const int count = ready->pictures;
    ::SendMessageW(window, WM_NULL, 0, 0);
    ::Sleep(500);
    ::SendMessageW(window, WM_NULL, 0, 0);
    std::atomic<bool> running_probe{true};
    std::atomic<bool> probe_ready{false};
    std::atomic<bool> clicked{false};
    // Written by the probe thread alone, read once it has ended.
    std::vector<Answer> answers;
    Clock::time_point start;
    double firstProbeMs = 0;
    std::thread probe([&] {
        if (!probing) {
            probe_ready = true;
            return;
        }
        // The probe thread's first message sets up its own side of the messaging; that
        // is this benchmark's cost, not the window's answer, so it is sent before the
        // click and reported apart.
        const auto warmUpSent = Clock::now();
        DWORD_PTR warmUp = 0;
        ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &warmUp);
        firstProbeMs = std::chrono::duration<double, std::milli>(Clock::now() - warmUpSent).count();
        probe_ready = true;
        while (!clicked)
            ::Sleep(1);
        while (running_probe) {
            const auto sent = Clock::now();
            DWORD_PTR ignored = 0;
            ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
            answers.push_back(
                {std::chrono::duration<double>(sent - start).count(),
                 std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent)
                     .count()});
            ::Sleep(20);
        }
    });

    HWND work_list = FindControl(window, id::ListBox1);
    HWND activity = FindControl(window, id::Label3);
    while (!probe_ready)
        ::Sleep(1);
    start = Clock::now();
    clicked = true;
    Click(FindControl(window, id::Sel1));
    // Two messages a look: reading every entry of the list each time would keep the
    // window's thread busy answering the benchmark instead of the batch.
    const auto idle = [&] {
        return ::SendMessageW(work_list, LB_GETCOUNT, 0, 0) == count &&
               ReadText(activity) == L"Active threads ( 0 )";
    };
    if (probing)
        WaitFor(idle, std::chrono::minutes(30));
    else
        WaitFor([&] { return ResultFiles(work) >= count; }, std::chrono::minutes(30));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!probing) WaitFor(idle, std::chrono::minutes(1)); // the finishes reported, untimed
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
    if (!probing) {
        std::printf("no probe: the time ends when the last result file appears\n");
    } else {
        std::sort(answers.begin(), answers.end(),
                  [](const Answer& a, const Answer& b) { return a.us < b.us; });
        const long long worstUs = answers.empty() ? 0 : answers.back().us;
        const long long medianUs = answers.empty() ? 0 : answers[answers.size() / 2].us;
        std::printf("answers to the probe: %zu, median %.1f ms, worst %.1f ms\n", answers.size(),
                    medianUs / 1000.0, worstUs / 1000.0);
        std::printf("the probe thread's first message, before the click: %.1f ms\n", firstProbeMs);
        std::printf("worst answers (ms at s after the click):");
        for (std::size_t i = 0; i < 5 && i < answers.size(); ++i) {
            const Answer& answer = answers[answers.size() - 1 - i];
            std::printf(" %.0f at %.1f", answer.us / 1000.0, answer.atSeconds);
        }
        std::printf("\n");
    }
    std::printf("peak working set %.0f MB, peak private bytes %.0f MB\n",
                memory.PeakWorkingSetSize / 1048576.0, memory.PeakPagefileUsage / 1048576.0);
    PrintMachine("after the window");

    running.Close();
    running.WaitForExit();
    window_benchmark::EmptyFolder(work);
    if (cliProgram != nullptr) {
        const double cli = RunCli(cliProgram, photos, programFolder / L"cli-out");
        if (cli < 0) {
            std::printf("pictoraft-cli failed\n");
        } else {
            std::printf("pictoraft-cli --jobs 2: %.2f s; the window took %.2fx as long\n", cli,
                        seconds / cli);
        }
        PrintMachine("after pictoraft-cli");
    }
    return 0;
}
