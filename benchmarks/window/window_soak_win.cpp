// Window soak: drives the real pictoraft.exe through ">" over every photo of a folder
// (1,000 for the figures) at a worker limit, opening and closing the viewer on a
// finished picture every few seconds meanwhile, and compares what the program holds
// once 100 pictures are done with what it holds at the end: its kernel handles
// (counted from outside, since Wine's own count reads 0), window and drawing objects,
// and its private (anonymous) and resident memory as the host counts them. Then every
// result is decoded.
//   window_soak PICTORAFT.EXE PHOTO_FOLDER LIMIT
// PHOTO_FOLDER must be on the system drive (the folder picker's tree reaches only that
// under Wine); the script beside this file makes it. Figures only: nothing passes or fails.
#include "benchmarks/window/window_driver_win.h"
#include "pictoraft/common/control_ids.h"
#include "pictoraft/picture/jpeg_codec.h"
#include "testing/ui_automation.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace id = pictoraft::control_ids;
using namespace testing_ui;
using Clock = std::chrono::steady_clock;

struct Holdings {
    int handles = 0;
    DWORD userObjects = 0;
    DWORD gdiObjects = 0;
    long privateKb = -1;  // the host's RssAnon of the program's process
    long residentKb = -1; // the host's VmRSS
};

// Kernel handles of another process: every value a handle can take, tried. Slow (a
// second or so) but the same on every system.
int CountHandles(HANDLE process) {
    int count = 0;
    for (std::uintptr_t value = 4; value < 0x10000; value += 4) {
        HANDLE copy = nullptr;
        if (::DuplicateHandle(process, reinterpret_cast<HANDLE>(value), ::GetCurrentProcess(),
                              &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
            ++count;
            ::CloseHandle(copy);
        }
    }
    return count;
}

std::string ReadWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The host process whose command line names the program (Wine maps the Unix root to Z:).
fs::path HostProcessFolder(const std::wstring& programName) {
    std::error_code error;
    const std::string wanted(programName.begin(), programName.end());
    for (const auto& entry : fs::directory_iterator("Z:\\proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        if (ReadWhole(entry.path() / "cmdline").find(wanted) != std::string::npos)
            return entry.path();
    }
    return {};
}

long StatusKb(const fs::path& hostProcess, const std::string& field) {
    const std::string status = ReadWhole(hostProcess / "status");
    const std::size_t at = status.find(field + ":");
    return at == std::string::npos ? -1 : std::stol(status.substr(at + field.size() + 1));
}

Holdings Measure(const Program& program, const fs::path& hostProcess) {
    Holdings held;
    held.handles = CountHandles(program.handle());
    held.userObjects = ::GetGuiResources(program.handle(), GR_USEROBJECTS);
    held.gdiObjects = ::GetGuiResources(program.handle(), GR_GDIOBJECTS);
    if (!hostProcess.empty()) {
        held.privateKb = StatusKb(hostProcess, "RssAnon");
        held.residentKb = StatusKb(hostProcess, "VmRSS");
    }
    return held;
}

void Print(const char* when, const Holdings& held) {
    std::printf("%s: %d handles, %lu window objects, %lu drawing objects, private %.1f MB, "
                "resident %.1f MB\n",
                when, held.handles, held.userObjects, held.gdiObjects, held.privateKb / 1024.0,
                held.residentKb / 1024.0);
}

double Change(double before, double after) {
    return before > 0 ? (after - before) * 100.0 / before : 0.0;
}

HWND FindViewer(const Program& program) {
    for (HWND top : TopLevelWindows(program.id()))
        if (ClassName(top) == L"TForm2" && IsVisible(top)) return top;
    return nullptr;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: window_soak PICTORAFT.EXE PHOTO_FOLDER LIMIT\n");
        return 2;
    }
    const fs::path work = window_benchmark::WorkFolder();
    auto ready = window_benchmark::StartOnPhotos(
        argv[1], window_benchmark::TemporaryFolder(L"window-soak"), argv[2], argv[3]);
    if (!ready) return 1;
    Program& running = ready->program;
    HWND window = ready->window;
    const int count = ready->pictures;
    const fs::path hostProcess = HostProcessFolder(L"window-soak\\pictoraft.exe");
    if (hostProcess.empty()) std::printf("the program's host process was not found\n");

    HWND workList = FindControl(window, id::ListBox1);
    HWND activity = FindControl(window, id::Label3);
    const auto start = Clock::now();
    Click(FindControl(window, id::Sel1));
    Holdings afterHundred;
    bool measured = false;
    int viewerOpenings = 0;
    auto lastViewer = Clock::now();
    for (;;) {
        // The count alone: reading every entry each time would load the window's thread.
        const int done = static_cast<int>(::SendMessageW(workList, LB_GETCOUNT, 0, 0));
        const bool finished = done == count && ReadText(activity) == L"Active threads ( 0 )";
        if (finished || Clock::now() - start > std::chrono::minutes(60)) break;
        if (!measured && done >= 100) {
            afterHundred = Measure(running, hostProcess);
            measured = true;
            Print("after 100 pictures", afterHundred);
        }
        // The viewer on a finished picture, opened as a double-click opens it, and closed.
        if (done > 0 && Clock::now() - lastViewer > std::chrono::seconds(3)) {
            SelectEntries(workList, {viewerOpenings % done});
            ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(id::ListBox1, LBN_DBLCLK),
                           reinterpret_cast<LPARAM>(workList));
            HWND viewer = nullptr;
            if (WaitFor([&] { return (viewer = FindViewer(running)) != nullptr; },
                        std::chrono::seconds(20))) {
                ::Sleep(500);
                ::PostMessageW(viewer, WM_CLOSE, 0, 0);
                WaitFor([&] { return FindViewer(running) == nullptr; }, std::chrono::seconds(20));
                ++viewerOpenings;
            }
            lastViewer = Clock::now();
        }
        ::Sleep(200);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ::Sleep(2000); // the last finish messages and the preview settle
    const Holdings atEnd = Measure(running, hostProcess);
    std::printf("photos %d, limit %ls: %.1f s, the viewer opened and closed %d times\n", count,
                argv[3], seconds, viewerOpenings);
    Print("at the end", atEnd);
    std::printf("change since 100 pictures: handles %+.1f %%, private %+.1f %%, resident %+.1f "
                "%%, window objects %+.1f %%, drawing objects %+.1f %%\n",
                Change(afterHundred.handles, atEnd.handles),
                Change(afterHundred.privateKb, atEnd.privateKb),
                Change(afterHundred.residentKb, atEnd.residentKb),
                Change(afterHundred.userObjects, atEnd.userObjects),
                Change(afterHundred.gdiObjects, atEnd.gdiObjects));

    running.Close();
    const long exitCode = running.WaitForExit();
    int results = 0, decoded = 0;
    for (const auto& entry : fs::directory_iterator(work)) {
        if (!entry.is_regular_file()) continue;
        ++results;
        const std::string bytes = ReadWhole(entry.path());
        try {
            const pictoraft::Bitmap picture = pictoraft::DecodeJpeg(
                std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
            decoded += picture.width() > 0 ? 1 : 0;
        } catch (const std::exception& error) {
            std::printf("%ls does not decode: %s\n", entry.path().filename().c_str(), error.what());
        }
    }
    std::printf("results %d, decoded %d; the program exited with %ld\n", results, decoded,
                exitCode);
    window_benchmark::EmptyFolder(work);
    return 0;
}
