// The real executable, started as a separate process: argument passing (non-ASCII
// names included), worker threads and exit codes as the caller sees them.
#include "pictoraft/picture/bmp_codec.h"
#include "pictoraft/picture/jpeg_codec.h"
#include "pictoraft/picture/tests/fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include "testing/ui_automation.h"
#else
#include <sys/wait.h>
#endif

namespace {

namespace fs = std::filesystem;
using namespace pictoraft;
using namespace pictoraft::test_support;

// Runs pictoraft-cli with these arguments and returns its exit status.
int RunCli(const std::vector<fs::path::string_type>& arguments) {
#ifdef _WIN32
    // Started directly rather than through cmd.exe: a launch failure then names the
    // system's error instead of coming back as the shell's own 9009.
    std::wstring quoted;
    for (const auto& argument : arguments)
        quoted += (quoted.empty() ? L"\"" : L" \"") + argument + L"\"";
    return static_cast<int>(testing_ui::Program::Start(PICTORAFT_CLI_EXE, quoted)
                                .WaitForExit(std::chrono::seconds(60)));
#else
    std::string command = "'" PICTORAFT_CLI_EXE "'";
    for (const auto& argument : arguments)
        command += " '" + argument + "'";
    command += " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

JpegHeader HeaderOf(const fs::path& path) {
    return ReadJpegHeader(ReadBytes(path));
}

TEST(CliProcess, ResizesSeveralFilesOnWorkerThreadsAndReportsFailures) {
    TempFolder folder;
    const fs::path wide = folder / "wide.jpg";
    const fs::path accented = folder.path() / fs::path(u8"Zoë – café.jpg");
    const fs::path junk = folder / "junk.jpg";
    WriteBytes(wide, MakeJpegStream(RampBitmap(200, 100)));
    WriteBytes(accented, MakeJpegStream(RampBitmap(60, 120), StreamKind::Progressive));
    WriteBytes(junk, {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'});
    const fs::path out = folder / "out";

    EXPECT_EQ(RunCli({fs::path("resize").native(), fs::path("--size").native(),
                      fs::path("50").native(), fs::path("--jobs").native(), fs::path("2").native(),
                      fs::path("--out").native(), out.native(), wide.native(), accented.native()}),
              0);
    EXPECT_EQ(HeaderOf(out / "wide.jpg").width, 50);
    EXPECT_EQ(HeaderOf(out / "wide.jpg").height, 25);
    EXPECT_EQ(HeaderOf(out / accented.filename()).height, 50);
    EXPECT_TRUE(HeaderOf(out / accented.filename()).progressive);

    // One bad file fails the run; the good one is still done, the bad one untouched.
    const fs::path out2 = folder / "out2";
    EXPECT_EQ(
        RunCli({fs::path("resize").native(), fs::path("--size").native(), fs::path("40").native(),
                fs::path("--out").native(), out2.native(), junk.native(), wide.native()}),
        1);
    EXPECT_EQ(HeaderOf(out2 / "wide.jpg").width, 40);
    EXPECT_EQ(ReadBytes(junk).size(), 10u);

    // A usage error is not a per-file failure.
    EXPECT_EQ(RunCli({fs::path("resize").native(), fs::path("--filter").native(),
                      fs::path("no-such-filter").native(), wide.native()}),
              2);
}

TEST(CliProcess, ConvertsToTheFormatTheOutputNames) {
    TempFolder folder;
    const fs::path source = folder / "in.jpg";
    WriteBytes(source, MakeJpegStream(RampBitmap(64, 48)));
    const fs::path bmp = folder / "turned.bmp";
    EXPECT_EQ(RunCli({fs::path("rotate").native(), fs::path("--right").native(), source.native(),
                      fs::path("-o").native(), bmp.native()}),
              0);
    const Bitmap turned = DecodeBmp(ReadBytes(bmp));
    EXPECT_EQ(turned.width(), 48);
    EXPECT_EQ(turned.height(), 64);
}

#ifdef _WIN32
// cmd.exe hands "*.jpg" to the program as typed: the program expands it.
TEST(CliProcess, ExpandsWildcardsAsWindowsShellsLeaveThem) {
    TempFolder folder;
    for (const char* name : {"a.jpg", "b.JPG", "c1.jpg", "photo[1].jpg"})
        WriteBytes(folder / name, MakeJpegStream(RampBitmap(80, 40)));
    WriteBytes(folder / "notes.txt", {'x'});
    fs::create_directories(folder / "folder.jpg");
    const fs::path out = folder / "out";
    auto resize = [&](const std::vector<std::wstring>& files, const fs::path& to) {
        std::vector<std::wstring> arguments{L"resize", L"--size", L"20", L"--out", to.native()};
        arguments.insert(arguments.end(), files.begin(), files.end());
        return RunCli(arguments);
    };

    EXPECT_EQ(resize({(folder / "*.jpg").native()}, out), 0);
    for (const char* name : {"a.jpg", "b.JPG", "c1.jpg", "photo[1].jpg"})
        EXPECT_EQ(HeaderOf(out / name).width, 20) << name;
    EXPECT_FALSE(fs::exists(out / "folder.jpg"));

    // "?" is one character; a name with brackets is a plain name, not a pattern.
    const fs::path out2 = folder / "out2";
    EXPECT_EQ(resize({(folder / "c?.jpg").native(), (folder / "photo[1].jpg").native()}, out2), 0);
    EXPECT_TRUE(fs::exists(out2 / "c1.jpg"));
    EXPECT_TRUE(fs::exists(out2 / "photo[1].jpg"));
    EXPECT_FALSE(fs::exists(out2 / "a.jpg"));

    // A pattern that matches nothing stops the run before any work.
    const fs::path out3 = folder / "out3";
    EXPECT_EQ(resize({(folder / "a.jpg").native(), (folder / "*.png").native()}, out3), 2);
    EXPECT_FALSE(fs::exists(out3 / "a.jpg"));
}
#endif

} // namespace
