// setupstub and Uninst without a user: the demo installed with /VERYSILENT as the
// wizard installs it and removed by its QuietUninstallString, the failures of an
// unattended run with their exit codes and log lines, and the full-disk and
// destination cases on a small drive mapped into the prefix.
#include "installer/common/formatting.h"
#include "installer/setup/control_ids.h"
#include "installer/setup/tests/archive_fixture.h"
#include "installer/setup/tests/wizard_driver.h"
#include "installer/uninst/tests/uninstaller_driver_win.h"
#include "testing/system_snapshot.h"
#include "testing/ui_automation.h"
#include "win32/handle.h"

#include <gtest/gtest.h>

#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace fixture = installer::test_support;
using namespace testing_ui;
using namespace installer::control_id;
using fixture::Narrow;
using fixture::RegistryText;
using fixture::RemoveProbe;
using fixture::ShownPage;
using fixture::WizardItem;

const std::wstring kDemo = SETUP_DEMO_EXE;
const std::wstring kDemoFolder = L"C:\\Program Files\\Demo";
const std::wstring kEntry = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo 1.0";
constexpr auto kRunTimeout = std::chrono::seconds(60);

std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

// Every visible top-level window of the watched processes, looked at every 10 ms
// while the watch lasts: a window that shows at any moment is caught.
class WindowWatch {
public:
    explicit WindowWatch(std::function<bool(HWND)> watched)
        : watched_(std::move(watched)), thread_([this] { Run(); }) {}
    ~WindowWatch() { Stop(); }
    std::vector<std::wstring> Stop() {
        running_ = false;
        if (thread_.joinable()) thread_.join();
        const std::lock_guard lock(lock_);
        return {seen_.begin(), seen_.end()};
    }

private:
    void Run() {
        while (running_) {
            ::EnumWindows(
                [](HWND window, LPARAM self) -> BOOL {
                    auto& watch = *reinterpret_cast<WindowWatch*>(self);
                    if (::IsWindowVisible(window) && watch.watched_(window)) {
                        const std::lock_guard lock(watch.lock_);
                        watch.seen_.insert(ClassName(window) + L" \"" + ReadText(window) + L"\"");
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(this));
            ::Sleep(10);
        }
    }
    std::function<bool(HWND)> watched_;
    std::atomic<bool> running_{true};
    std::mutex lock_;
    std::set<std::wstring> seen_;
    std::thread thread_;
};

bool OfProcess(HWND window, DWORD processId) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    return owner == processId;
}

struct RunResult {
    long exitCode = -1;
    std::vector<std::wstring> windows; // visible ones, by class and caption
};

RunResult RunSetup(const std::wstring& exe, const std::wstring& arguments) {
    Program program = Program::Start(exe, arguments);
    const DWORD id = program.id();
    WindowWatch watch([id](HWND window) { return OfProcess(window, id); });
    RunResult result;
    result.exitCode = program.WaitForExit(kRunTimeout);
    result.windows = watch.Stop();
    return result;
}

std::wstring LogPath(const fixture::ScratchFolder& scratch) {
    return (scratch.path() / "setup.log").wstring();
}

std::string LogText(const fixture::ScratchFolder& scratch) {
    return fs::exists(LogPath(scratch)) ? fixture::ReadFileBytes(LogPath(scratch)) : "";
}

// The demo's English texts with CR LF lines, as mksetup packs them.
std::string EnglishTexts() {
    return fixture::PackedLanguageText(fs::path(DEMO_DIR) / "Languages" / "English.lng");
}

std::string ProbeScript(const std::string& name, const std::string& folder,
                        const std::string& more = "") {
    return "[GeneralInformation]\r\nProgramName=" + name +
           "\r\nProgramVersion=1\r\nAppVersion=1.2.3\r\n"
           "[SystemRequirements]\r\nWinNT4=1\r\nWin98=1\r\nWinMe=1\r\nWin2000=1\r\nWinXP=1\r\n"
           "WinVista=1\r\n[ProductInfo]\r\nNormalDefinedPath=1\r\nDefinedPath=" +
           folder +
           "\r\n[UninstallerSettings]\r\nCreateUninstaller=1\r\nCreateAddRemoveEntry=1\r\n" + more;
}

fs::path WriteProbe(const fixture::ScratchFolder& scratch, const std::string& file,
                    const std::string& script, std::vector<fixture::FixtureMember> payload) {
    return fixture::WriteProbeInstaller(scratch / file, SETUPSTUB_EXE, script, EnglishTexts(),
                                        std::move(payload));
}

std::string Noise(std::size_t size) {
    std::string data(size, '\0');
    unsigned state = 12345;
    for (char& c : data) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    return data;
}

// A small drive in the prefix: a tmpfs mounted on a folder of the build tree and
// linked as a drive letter, made and taken away by the Linux shell that Wine starts
// for a Unix program (the tests run as root).
class SmallDrive {
public:
    SmallDrive(wchar_t letter, unsigned kilobytes) : letter_(letter) {
        wchar_t prefix[1024] = {};
        ::GetEnvironmentVariableW(L"WINEPREFIX", prefix, 1024);
        mountPoint_ = Narrow(prefix) + "/small-drive-" + std::string(1, char(letter));
        link_ = Narrow(prefix) + "/dosdevices/" + std::string(1, char(letter)) + ":";
        mounted_ = Shell("mkdir -p '" + mountPoint_ +
                         "' && mount -t tmpfs -o size=" + std::to_string(kilobytes) + "k tmpfs '" +
                         mountPoint_ + "' && ln -sfn '" + mountPoint_ + "' '" + link_ + "'");
    }
    ~SmallDrive() {
        Shell("rm -f '" + link_ + "'; umount '" + mountPoint_ + "'; rmdir '" + mountPoint_ + "'");
    }
    SmallDrive(const SmallDrive&) = delete;
    SmallDrive& operator=(const SmallDrive&) = delete;

    bool mounted() const { return mounted_ && fs::is_directory(root()); }
    // The runtime's own search, not std::filesystem, which cannot list a drive root.
    bool empty() const {
        WIN32_FIND_DATAW found{};
        HANDLE search = ::FindFirstFileW((root() + L"*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return true;
        bool none = true;
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") none = false;
        } while (none && ::FindNextFileW(search, &found));
        ::FindClose(search);
        return none;
    }
    std::wstring root() const { return std::wstring(1, letter_) + L":\\"; }

private:
    // Wine gives no exit code for a Unix process: the command leaves a mark instead.
    bool Shell(const std::string& command) const {
        const std::string mark = mountPoint_ + ".done";
        const std::wstring markSeen = L"Z:" + Wide(mark);
        ::DeleteFileW(markSeen.c_str());
        std::wstring line =
            L"Z:\\bin\\sh -c \"(" + Wide(command) + L") && touch '" + Wide(mark) + L"'\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!::CreateProcessW(L"Z:\\bin\\sh", line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &startup, &process))
            return false;
        if (process.hThread) ::CloseHandle(process.hThread);
        if (process.hProcess) ::CloseHandle(process.hProcess);
        const bool done = WaitFor([&] { return fs::exists(markSeen); }, std::chrono::seconds(30));
        ::DeleteFileW(markSeen.c_str());
        return done;
    }
    wchar_t letter_;
    std::string mountPoint_, link_;
    bool mounted_ = false;
};

class Unattended : public ::testing::Test {
protected:
    void SetUp() override { fixture::RemoveDemoInstallation(kDemoFolder); }
    void TearDown() override {
        fixture::EndNotepads();
        fixture::RemoveDemoInstallation(kDemoFolder);
    }
    fixture::ScratchFolder scratch;
};

// Files without their write times, registry names: what two installations share.
std::vector<std::wstring> Installed(const SystemSnapshot& before, const SystemSnapshot& after) {
    std::vector<std::wstring> lines;
    for (std::wstring line : SnapshotDifferences(before.files, after.files)) {
        if (line.find(L"\\Temp\\") != std::wstring::npos) continue;
        if (line.back() != L'\\') line.erase(line.rfind(L' '));
        lines.push_back(line);
    }
    for (const std::wstring& line : SnapshotDifferences(before.registry, after.registry))
        lines.push_back(line);
    return lines;
}

TEST_F(Unattended, VerySilentInstallsTheDemoAsTheWizardDoesWithoutAnyWindow) {
    const SystemSnapshot before = TakeSystemSnapshot();

    // Through the wizard, with its defaults, as a user does.
    Program program = Program::Start(kDemo);
    HWND wizard = fixture::StartToWizard(program);
    ASSERT_TRUE(wizard);
    Click(FindControl(wizard, kNext));
    ASSERT_TRUE(fixture::WaitForPage(wizard, 1));
    Click(WizardItem(wizard, 1, kLicenseAgree));
    ASSERT_TRUE(WaitFor([&] { return IsEnabled(FindControl(wizard, kNext)); }));
    for (int page : {2, 3, 4, 5, 6}) {
        Click(FindControl(wizard, kNext));
        ASSERT_TRUE(fixture::WaitForPage(wizard, page)) << page;
    }
    ASSERT_TRUE(fixture::InstallFromReview(wizard, kRunTimeout));
    ASSERT_TRUE(installer::test_support::UntickFinishActions(wizard));
    Click(FindControl(wizard, kFinish));
    EXPECT_EQ(program.WaitForExit(), 0) << "a normal interactive installation";
    fixture::EndNotepads();
    const std::vector<std::wstring> byWizard = Installed(before, TakeSystemSnapshot());
    const std::string wizardData = fixture::ReadFileBytes(kDemoFolder + L"\\Uninst0.dat");
    fixture::RemoveDemoInstallation(kDemoFolder);

    const RunResult run = RunSetup(kDemo, L"/VERYSILENT /DIR=\"" + kDemoFolder + L"\" /LOG=\"" +
                                              LogPath(scratch) + L"\"");
    fixture::EndNotepads();
    EXPECT_EQ(run.exitCode, 0);
    for (const std::wstring& window : run.windows)
        ADD_FAILURE() << "a window showed: " << Narrow(window);
    EXPECT_EQ(Installed(before, TakeSystemSnapshot()), byWizard);
    EXPECT_EQ(fixture::ReadFileBytes(kDemoFolder + L"\\Uninst0.dat"), wizardData);

    // The log: the switches, every file, the uninstaller and entry, the result.
    const std::string log = LogText(scratch);
    for (const char* file :
         {"Demo.exe", "DemoSans.ttf", "demo.dll", "demo.ini", "readme.txt", "docs\\manual.txt"})
        EXPECT_NE(log.find("File written: " + Narrow(kDemoFolder) + "\\" + file + "\r\n"),
                  std::string::npos)
            << file;
    for (const char* line :
         {"Command line: /VERYSILENT /DIR=", "Language: English", "Uninstall record 1: ", "Task ",
          "Uninstaller written: C:\\Program Files\\Demo\\Uninst0.exe",
          "Entry written in the list of installed programs: Demo 1.0", "Installed\r\n",
          "Exit code 0\r\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

TEST_F(Unattended, SilentShowsTheInstallationPageAlone) {
    const std::wstring folder = L"C:\\Silent Probe";
    RemoveProbe(folder, L"SilentProbe 1");
    const fs::path installer =
        WriteProbe(scratch, "silent.exe",
                   ProbeScript("SilentProbe", Narrow(folder), "[LookAndFeel]\r\nShowLicense=1\r\n"),
                   {{"a.txt", "a"}, fixture::FixtureMember("big.bin", Noise(24u << 20), false)});
    Program program = Program::Start(installer.wstring(), L"/SILENT");
    std::set<int> pages;
    bool shot = false;
    int sightings = 0;
    while (program.running()) {
        for (HWND window : TopLevelWindows(program.id())) {
            if (!::IsWindowVisible(window)) continue;
            const std::wstring name = ClassName(window);
            if (name != L"SetupWizard") {
                ADD_FAILURE() << "another window: " << Narrow(name) << " "
                              << Narrow(ReadText(window));
                continue;
            }
            // While it is being destroyed at the end no page shows: that is none. Read
            // once: the window can go between two reads.
            const int page = ShownPage(window);
            if (page != -1) pages.insert(page);
            // Once it has been on the screen a while, fully drawn.
            if (page == 7 && ++sightings == 8 && !shot) {
                shot = SaveWindowScreenshot(window, fs::path(SCREENSHOT_DIR) /
                                                        "setup-silent-installation.png");
            }
        }
        ::Sleep(20);
    }
    EXPECT_EQ(program.WaitForExit(), 0);
    EXPECT_EQ(pages, std::set<int>{7});
    EXPECT_EQ(fixture::ReadFileBytes(folder + L"\\a.txt"), "a");
    RemoveProbe(folder, L"SilentProbe 1");
}

// Each way an unattended run ends without installing: its exit code, its log line,
// and no window at any moment.
TEST_F(Unattended, FailuresEndWithTheirExitCodesAndLogLinesAndNoWindow) {
    const std::wstring folder = L"C:\\Failing Probe";
    const std::string stub = fixture::ReadFileBytes(SETUPSTUB_EXE);
    fixture::WriteFileBytes(scratch / "damaged.exe", stub + "PK\x03\x04 not an archive");
    const fs::path crc = WriteProbe(
        scratch, "crc.exe", ProbeScript("FailingProbe", Narrow(folder)),
        {{"a.txt", "good"}, fixture::FixtureMember("sub\\b.txt", "bad").WithCrc(0x12345678)});
    const fs::path restart =
        WriteProbe(scratch, "restart.exe",
                   ProbeScript("FailingProbe", Narrow(folder),
                               "[InstallerSettings]\r\nShowRestartComputerCheckbox=1\r\n"),
                   {{"a.txt", "good"}});
    // The payload makes a folder where the uninstaller's data file goes.
    const fs::path noUninstaller =
        WriteProbe(scratch, "nouninstaller.exe", ProbeScript("FailingProbe", Narrow(folder)),
                   {{"a.txt", "good"}, {"Uninst0.dat\\in.txt", "x"}});
    const fs::path big = WriteProbe(scratch, "big.exe", ProbeScript("FailingProbe", Narrow(folder)),
                                    {fixture::FixtureMember("big.bin", Noise(1u << 20), false)});
    fixture::WriteFileBytes(scratch / "a file", "in the way");
    const std::wstring aFile = (scratch / "a file").wstring();

    SmallDrive drive(L't', 512);
    ASSERT_TRUE(drive.mounted()) << "the small drive";

    struct Case {
        const char* name;
        std::wstring exe, arguments;
        long exitCode;
        const char* logLine;
        bool installed = false;
    };
    const std::vector<Case> cases = {
        {"damaged installer", (scratch / "damaged.exe").wstring(), L"", 1603,
         "Error: Error: This installer"},
        {"unknown switch", kDemo, L"/BOGUS", 1639, "Unknown switch: /BOGUS"},
        {"bad value", kDemo, L"/DESKTOP=2", 1639, "The switch /DESKTOP=2 takes =0 or =1."},
        {"unknown language", kDemo, L"/LANG=Klingon", 1639, "Unknown language: Klingon"},
        {"second instance", kDemo, L"", 1618, "Another installation is already in progress"},
        {"no space", big.wstring(), L"/DIR=T:\\Probe", 112, "Install folder T:\\Probe\\: "},
        {"damaged file", crc.wstring(), L"/SUPPRESSMSGBOXES", 1603, "CRC-32 error: "},
        {"restart needed", restart.wstring(), L"/NORESTART", 3010,
         "A restart is needed; not started (/NORESTART)", true},
        {"no uninstaller", noUninstaller.wstring(), L"", 1603,
         "The uninstaller could not be written", false},
        {"destination is a file", crc.wstring(), L"/DIR=\"" + aFile + L"\"", 1603,
         "Extraction stopped by an error; rolled back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveProbe(folder, L"FailingProbe 1");
        std::optional<win32::Handle> lock;
        if (std::string(c.name) == "second instance")
            lock.emplace(::CreateMutexW(nullptr, FALSE, L"MerivaneInstaller"));
        const RunResult run =
            RunSetup(c.exe, L"/VERYSILENT " + c.arguments + L" /LOG=\"" + LogPath(scratch) + L"\"");
        lock.reset();
        EXPECT_EQ(run.exitCode, c.exitCode);
        for (const std::wstring& window : run.windows)
            ADD_FAILURE() << "a window showed: " << Narrow(window);
        const std::string log = LogText(scratch);
        EXPECT_NE(log.find(c.logLine), std::string::npos) << log;
        EXPECT_NE(log.find("Exit code " + std::to_string(c.exitCode) + "\r\n"), std::string::npos)
            << log;
        EXPECT_EQ(fs::exists(folder), c.installed) << "rolled back, nothing left";
        EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE,
                               L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                               L"FailingProbe 1",
                               L"DisplayVersion") != L"<missing>",
                  c.installed);
        EXPECT_TRUE(drive.empty());
        fs::remove(LogPath(scratch));
    }
    EXPECT_EQ(fixture::ReadFileBytes(aFile), "in the way");
    RemoveProbe(folder, L"FailingProbe 1");
}

// The list's quiet command removes the demo completely before it returns, without a
// window, and leaves the prefix as the interactive uninstall does.
TEST_F(Unattended, QuietUninstallStringReturnsOnceTheDemoIsRemoved) {
    const SystemSnapshot before = TakeSystemSnapshot();
    ASSERT_EQ(RunSetup(kDemo, L"/VERYSILENT").exitCode, 0);
    fixture::EndNotepads();
    const std::wstring install = kDemoFolder + L"\\";
    const std::pair<const wchar_t*, std::wstring> values[] = {
        {L"UninstallString", L"\"" + install + L"Uninst0.exe\""},
        {L"QuietUninstallString", L"\"" + install + L"Uninst0.exe\" /SILENT"},
        {L"DisplayVersion", L"1.0.0"},
        {L"Publisher", L"Example Software Ltd."},
        {L"InstallLocation", kDemoFolder},
        {L"URLInfoAbout", L"http://www.example.com/demo/"},
        {L"NoModify", L"dword:1"},
        {L"NoRepair", L"dword:1"},
    };
    for (const auto& [name, data] : values)
        EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kEntry, name), data) << Narrow(name);
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kEntry, L"InstallDate").size(), 8u);

    // Windows that were there before (and the notepad the uninstall's last task
    // starts and waits for) are not the uninstaller's.
    std::set<HWND> earlier;
    ::EnumWindows(
        [](HWND window, LPARAM set) -> BOOL {
            reinterpret_cast<std::set<HWND>*>(set)->insert(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&earlier));
    WindowWatch watch([&earlier](HWND window) {
        return !earlier.count(window) && ClassName(window) != L"Notepad";
    });
    std::wstring command = RegistryText(HKEY_LOCAL_MACHINE, kEntry, L"QuietUninstallString") +
                           L" /LOG=\"" + LogPath(scratch) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 nullptr, &startup, &process));
    win32::Handle thread(process.hThread), uninstaller(process.hProcess);
    for (int round = 0; round < 240; ++round) {
        fixture::EndNotepads();
        if (::WaitForSingleObject(uninstaller.get(), 250) == WAIT_OBJECT_0) break;
    }
    ASSERT_EQ(::WaitForSingleObject(uninstaller.get(), 0), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    ::GetExitCodeProcess(uninstaller.get(), &exitCode);
    EXPECT_EQ(exitCode, 0u) << LogText(scratch);

    // Complete at once: the entry with all its values and the installed files.
    EXPECT_FALSE(::SHGetValueW(HKEY_LOCAL_MACHINE, kEntry.c_str(), L"DisplayName", nullptr, nullptr,
                               nullptr) == ERROR_SUCCESS);
    for (const auto& [name, data] : values)
        EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kEntry, name), L"<missing>") << Narrow(name);
    for (const wchar_t* file : {L"Demo.exe", L"demo.dll", L"Uninst0.exe", L"Uninst0.dat"})
        EXPECT_FALSE(fs::exists(install + file)) << Narrow(file);
    EXPECT_TRUE(fs::exists(install + L"demo.ini")) << "kept by the script";
    const std::string log = LogText(scratch);
    EXPECT_NE(log.find("Second stage ended with exit code 0"), std::string::npos) << log;
    EXPECT_NE(log.find("Entry removed from the list of installed programs: Demo 1.0"),
              std::string::npos)
        << log;

    // The copies in the temporary folder go once both stages have ended.
    SystemSnapshot after;
    EXPECT_TRUE(WaitFor(
        [&] {
            after = TakeSystemSnapshot();
            for (const std::wstring& line : SnapshotDifferences(before.files, after.files))
                if (line.find(L"\\Temp\\") != std::wstring::npos &&
                    line.find(L"setup.log") == std::wstring::npos)
                    return false;
            return true;
        },
        std::chrono::seconds(30)));
    for (const std::wstring& window : watch.Stop())
        ADD_FAILURE() << "a window showed: " << Narrow(window);
    std::vector<std::wstring> unexplained;
    for (const std::wstring& line : SnapshotDifferences(before.files, after.files))
        if (line != L"+ " + install && line.rfind(L"+ " + install + L"demo.ini ", 0) != 0 &&
            line.find(L"setup.log") == std::wstring::npos &&
            line.find(scratch.path().filename().wstring()) == std::wstring::npos)
            unexplained.push_back(line);
    for (const std::wstring& line : SnapshotDifferences(before.registry, after.registry))
        if (line != L"+ Software\\Example Software" &&
            line != L"+ Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts = Demo Sans "
                    L"(TrueType)")
            unexplained.push_back(line);
    for (const std::wstring& line : unexplained)
        ADD_FAILURE() << "changed: " << Narrow(line);
}

// A probe's wizard (one language, so no language dialog) taken to its review page.
HWND OpenAtReviewPage(Program& program) {
    HWND wizard = fixture::FindTopLevel(program, L"SetupWizard");
    if (!wizard || !fixture::WaitForPage(wizard, 0)) return nullptr;
    for (int i = 0; i < 6 && ShownPage(wizard) != 6; ++i) {
        ::Sleep(200);
        const int before = ShownPage(wizard);
        Click(FindControl(wizard, kNext));
        WaitFor([&] { return ShownPage(wizard) != before && ShownPage(wizard) != -1; });
    }
    return ShownPage(wizard) == 6 ? wizard : nullptr;
}

const std::wstring kRolledBackText = L"The installation was cancelled before the program could "
                                     L"be installed. Press 'Finish' to exit this wizard.";

std::int64_t FreeBytes(const std::wstring& root) {
    ULARGE_INTEGER available{};
    return ::GetDiskFreeSpaceExW(root.c_str(), &available, nullptr, nullptr)
               ? std::int64_t(available.QuadPart)
               : -1;
}

// A full disk met through the wizard (the drive filled up after the space check, as
// another program would): on every answer the member whose writing failed is gone,
// Abort leaves nothing, Ignore leaves the rest recorded for the uninstaller.
TEST_F(Unattended, AFullDriveLeavesNoPartlyWrittenMemberOnAnyAnswer) {
    struct Case {
        const char* name;
        bool large;               // one 3 MB member, or members below 1 MB written behind
        std::vector<int> answers; // the last one answers every further question
        long exitCode;
    };
    const Case cases[] = {
        {"large, abort", true, {IDABORT}, 1603},
        {"large, retry then ignore", true, {IDRETRY, IDIGNORE}, 0},
        {"small, ignore", false, {IDIGNORE}, 0},
        {"small, abort", false, {IDABORT}, 1603},
    };
    const std::uint64_t uninstaller = fs::file_size(UNINST_EXE);
    ASSERT_LT(uninstaller, 500u << 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmallDrive drive(L't', 8192);
        ASSERT_TRUE(drive.mounted());
        const std::wstring folder = drive.root() + L"Full";
        // After the first member only the uninstaller fits, with room to spare.
        const std::size_t member = c.large ? 3u << 20 : std::size_t(uninstaller) + (500u << 10);
        const std::int64_t leftAfterFirst = std::int64_t(uninstaller) + (300 << 10);
        std::vector<fixture::FixtureMember> payload{{"first.txt", "first"}};
        if (c.large) {
            payload.push_back(fixture::FixtureMember("big\\large.bin", Noise(member), false));
        } else {
            for (int i = 0; i < 3; ++i)
                payload.push_back(fixture::FixtureMember("small\\part" + std::to_string(i) + ".bin",
                                                         Noise(member + i), false));
        }
        payload.push_back({"last.txt", "last"});
        const std::vector<fixture::FixtureMember> members = payload;
        RemoveProbe(folder, L"FullProbe 1");
        const fs::path installer =
            WriteProbe(scratch, "full.exe", ProbeScript("FullProbe", Narrow(folder)), payload);
        Program program = Program::Start(installer.wstring());
        HWND wizard = OpenAtReviewPage(program);
        ASSERT_TRUE(wizard);
        // Another program fills the drive after the space check.
        const std::int64_t keep = c.large ? (1 << 20) : std::int64_t(member) + leftAfterFirst;
        fixture::WriteFileBytes(drive.root() + L"filler.bin",
                                std::string(std::size_t(FreeBytes(drive.root()) - keep), 'f'));
        Click(FindControl(wizard, kNext));
        std::size_t asked = 0;
        while (!fixture::WaitForPage(wizard, 8, std::chrono::milliseconds(500))) {
            MessageBoxWindow question =
                WaitForMessageBox(program.id(), L"Error", std::chrono::seconds(5));
            if (!question) continue;
            EXPECT_EQ(question.text.rfind(L"Cannot open file for writing at:", 0), 0u);
            PressButton(question, c.answers[std::min(asked, c.answers.size() - 1)]);
            WaitFor([&] { return !::IsWindow(question.window); });
            ASSERT_LE(++asked, 10u);
        }
        EXPECT_GE(asked, 1u);
        if (c.exitCode != 0) {
            EXPECT_EQ(ReadText(WizardItem(wizard, 8, kFinishText)), kRolledBackText);
        }
        Click(FindControl(wizard, kFinish));
        EXPECT_EQ(program.WaitForExit(), c.exitCode);

        if (c.exitCode != 0) {
            EXPECT_FALSE(fs::exists(folder)) << "Abort rolls everything back";
        } else {
            const std::string data = fixture::ReadFileBytes(folder + L"\\Uninst0.dat");
            int written = 0;
            for (const fixture::FixtureMember& m : members) {
                const std::wstring file = folder + L"\\" + Wide(m.name);
                const bool recorded = data.find(m.name) != std::string::npos;
                if (!fs::exists(file)) {
                    EXPECT_FALSE(recorded) << m.name;
                    continue;
                }
                ++written;
                EXPECT_EQ(fixture::ReadFileBytes(file), m.data) << m.name << " is whole";
                EXPECT_TRUE(recorded) << m.name << " is on the disk: the uninstaller removes it";
            }
            EXPECT_LT(written, int(members.size()));
            EXPECT_EQ(fixture::ReadFileBytes(folder + L"\\last.txt"), "last");
        }
        RemoveProbe(folder, L"FullProbe 1");
        fs::remove(drive.root() + L"filler.bin");
    }
}

// The space shown and checked is that of the drive the typed folder is on.
TEST_F(Unattended, TheDestinationsOwnDriveIsCheckedAndShown) {
    SmallDrive drive(L't', 1024);
    ASSERT_TRUE(drive.mounted());
    const std::wstring folder = L"C:\\Space Probe";
    const fs::path installer =
        WriteProbe(scratch, "space.exe", ProbeScript("SpaceProbe", Narrow(folder)),
                   {fixture::FixtureMember("two.bin", Noise(2u << 20), false)});
    Program program = Program::Start(installer.wstring());
    HWND wizard = fixture::FindTopLevel(program, L"SetupWizard");
    ASSERT_TRUE(wizard);
    ASSERT_TRUE(fixture::WaitForPage(wizard, 0));
    Click(FindControl(wizard, kNext));
    ASSERT_TRUE(fixture::WaitForPage(wizard, 3));
    const HWND available = WizardItem(wizard, 3, kAvailableSpace);
    const std::wstring onC = ReadText(available);

    TypeText(WizardItem(wizard, 3, kDestinationField), L"T:\\Not\\Made\\Yet");
    const std::wstring expected =
        L"Available space: " + Wide(installer::FormatSize(std::uint64_t(FreeBytes(L"T:\\")), 1));
    EXPECT_TRUE(WaitFor([&] { return ReadText(available) == expected; }))
        << Narrow(ReadText(available)) << " / " << Narrow(expected);
    EXPECT_NE(onC, expected);
    Click(FindControl(wizard, kNext));
    MessageBoxWindow box = WaitForMessageBox(program.id(), L"Error");
    ASSERT_TRUE(box);
    EXPECT_EQ(box.text, L"You do not have enough free space to install this program. Please free "
                        L"some space and try again.");
    PressButton(box, IDOK);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(box.window); }));
    EXPECT_EQ(ShownPage(wizard), 3) << "the page stays for another folder";

    TypeText(WizardItem(wizard, 3, kDestinationField), folder);
    EXPECT_TRUE(WaitFor([&] { return ReadText(available) == onC; }));
    Click(FindControl(wizard, kNext));
    EXPECT_TRUE(WaitFor([&] { return ShownPage(wizard) > 3; }));
    program.Close();
    EXPECT_EQ(program.WaitForExit(), 1602);
}

// Nothing could be written (the destination is a file): after Ignore on every
// member the run is a failure, rolled back, and no shortcut or entry is left.
TEST_F(Unattended, ARunThatWroteNoFileIsAFailedInstallation) {
    fixture::WriteFileBytes(scratch / "a file", "in the way");
    const std::wstring destination = (scratch / "a file").wstring();
    const std::wstring group = [] {
        wchar_t path[MAX_PATH] = {};
        ::SHGetFolderPathW(nullptr, CSIDL_PROGRAMS, nullptr, 0, path);
        return std::wstring(path) + L"\\NothingProbe";
    }();
    const fs::path installer =
        WriteProbe(scratch, "nothing.exe",
                   ProbeScript("NothingProbe", Narrow(destination),
                               "[ProductInfo]\r\nCreateGroup=1\r\nCreateUninstallShortcut=1\r\n"),
                   {{"a.txt", "a"}, {"b.txt", "b"}});
    Program program = Program::Start(installer.wstring());
    HWND wizard = OpenAtReviewPage(program);
    ASSERT_TRUE(wizard);
    Click(FindControl(wizard, kNext));
    int questions = 0;
    while (!fixture::WaitForPage(wizard, 8, std::chrono::milliseconds(500))) {
        MessageBoxWindow question =
            WaitForMessageBox(program.id(), L"Error", std::chrono::seconds(5));
        if (!question) continue;
        PressButton(question, IDIGNORE);
        WaitFor([&] { return !::IsWindow(question.window); });
        ASSERT_LE(++questions, 5);
    }
    EXPECT_EQ(ReadText(WizardItem(wizard, 8, kFinishText)), kRolledBackText);
    Click(FindControl(wizard, kFinish));
    EXPECT_EQ(program.WaitForExit(), 1603);
    EXPECT_FALSE(fs::exists(group + L"\\Uninstall.lnk"));
    EXPECT_FALSE(fs::exists(group));
    EXPECT_EQ(
        RegistryText(HKEY_LOCAL_MACHINE,
                     L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NothingProbe 1",
                     L"UninstallString"),
        L"<missing>");
    EXPECT_EQ(fixture::ReadFileBytes(destination), "in the way");
}

// The silent upgrade: the older installation's uninstaller runs quietly first, and
// one that ends without removing the older installation fails the run.
TEST_F(Unattended, ASilentUpgradeRemovesTheOlderInstallationFirst) {
    const std::wstring folder = L"C:\\Upgrade Probe";
    const std::wstring entry =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\UpgradeProbe 1";
    RemoveProbe(folder, L"UpgradeProbe 1");
    std::string script = ProbeScript("UpgradeProbe", Narrow(folder));
    script.insert(script.find("\r\n") + 2, "UninstallOlder=1\r\n");
    const fs::path older = WriteProbe(scratch, "older.exe", script, {{"old.txt", "old"}});
    const fs::path newer = WriteProbe(scratch, "newer.exe", script, {{"new.txt", "new"}});
    const std::wstring silent = L"/VERYSILENT /LOG=\"" + LogPath(scratch) + L"\"";

    ASSERT_EQ(RunSetup(older.wstring(), silent).exitCode, 0) << LogText(scratch);
    ASSERT_TRUE(fs::exists(folder + L"\\old.txt"));
    RunResult run = RunSetup(newer.wstring(), silent);
    EXPECT_EQ(run.exitCode, 0) << LogText(scratch);
    EXPECT_NE(LogText(scratch).find("uninstaller ended with exit code 0"), std::string::npos)
        << LogText(scratch);
    EXPECT_FALSE(fs::exists(folder + L"\\old.txt")) << "the older installation went first";
    EXPECT_EQ(fixture::ReadFileBytes(folder + L"\\new.txt"), "new");
    EXPECT_NE(RegistryText(HKEY_LOCAL_MACHINE, entry, L"UninstallString"), L"<missing>");

    // An uninstaller that ends at once with 0 and removes nothing.
    const std::wstring quitting = L"\"" + std::wstring(QUITTING_PROGRAM_EXE) + L"\"";
    ASSERT_EQ(::SHSetValueW(HKEY_LOCAL_MACHINE, entry.c_str(), L"UninstallString", REG_SZ,
                            quitting.c_str(), DWORD((quitting.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    run = RunSetup(older.wstring(), silent);
    EXPECT_EQ(run.exitCode, 1603);
    EXPECT_NE(LogText(scratch).find("still in the list of installed programs"), std::string::npos)
        << LogText(scratch);
    EXPECT_TRUE(run.windows.empty());
    EXPECT_EQ(fixture::ReadFileBytes(folder + L"\\new.txt"), "new") << "nothing was touched";
    EXPECT_FALSE(fs::exists(folder + L"\\old.txt"));
    RemoveProbe(folder, L"UpgradeProbe 1");
}

} // namespace
