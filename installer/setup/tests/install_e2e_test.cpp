// setupstub installing for real, driven through its wizard: the demo project with
// every task command, and installers made here to cancel, fail and race in one way
// each.
#include "installer/setup/control_ids.h"
#include "installer/setup/tests/archive_fixture.h"
#include "installer/setup/tests/wizard_driver.h"
#include "installer/uninst/tests/uninstaller_driver_win.h"
#include "testing/system_snapshot.h"
#include "testing/ui_automation.h"
#include "testing/windows_release.h"
#include "win32/com.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <psapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace fixture = installer::test_support;
using namespace testing_ui;
using namespace installer::control_id;
using fixture::InstallFromReview;
using fixture::Narrow;
using fixture::RegistryText;
using fixture::RemoveProbe;
using fixture::ShownPage;
using fixture::StartToWizard;
using fixture::WaitForPage;
using fixture::WizardItem;
using fixture::WizardPage;

const std::wstring kDemo = SETUP_DEMO_EXE;
const std::wstring kDemoFolder = L"C:\\Program Files\\Demo";
constexpr auto kInstallTimeout = std::chrono::seconds(30);

void Screenshot(const std::wstring& name) {
    ::Sleep(500);
    std::filesystem::create_directories(SCREENSHOT_DIR);
    EXPECT_TRUE(SaveScreenshot(std::wstring(SCREENSHOT_DIR) + L"/" + name + L".png"))
        << "screenshot";
}

std::wstring SpecialFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, csidl, nullptr, 0, path);
    return path;
}

std::string FileText(const fs::path& path) {
    return fixture::ReadFileBytes(path);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
    return lines;
}

struct LinkInfo {
    std::wstring target, arguments, workingFolder, description, iconFile;
    int iconIndex = -1;
};

LinkInfo ReadLink(const std::wstring& file) {
    LinkInfo info;
    IShellLinkW* link = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link))))
        return info;
    IPersistFile* persist = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
        if (SUCCEEDED(persist->Load(file.c_str(), STGM_READ))) {
            wchar_t text[MAX_PATH] = {};
            link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH);
            info.target = text;
            link->GetArguments(text, MAX_PATH);
            info.arguments = text;
            link->GetWorkingDirectory(text, MAX_PATH);
            info.workingFolder = text;
            link->GetDescription(text, MAX_PATH);
            info.description = text;
            int index = -1;
            link->GetIconLocation(text, MAX_PATH, &index);
            info.iconFile = text;
            info.iconIndex = index;
        }
        persist->Release();
    }
    link->Release();
    return info;
}

// A file's last-write time against the time of its source, to DOS precision.
bool SameDosTime(const fs::path& installed, const fs::path& source) {
    WIN32_FILE_ATTRIBUTE_DATA a{}, b{};
    if (!::GetFileAttributesExW(installed.c_str(), GetFileExInfoStandard, &a) ||
        !::GetFileAttributesExW(source.c_str(), GetFileExInfoStandard, &b))
        return false;
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return std::llabs(ticks(a.ftLastWriteTime) - ticks(b.ftLastWriteTime)) <= 20'000'000LL;
}

// The Linux side of the prefix, for reading what Wine wrote without Wine's file API
// in between (the Z: drive maps the Unix root).
fs::path UnixSide(const std::wstring& windowsPath) {
    wchar_t prefix[1024] = {};
    if (!::GetEnvironmentVariableW(L"WINEPREFIX", prefix, 1024)) return {};
    std::wstring rest = windowsPath.substr(3);
    std::replace(rest.begin(), rest.end(), L'\\', L'/');
    return fs::path(L"Z:" + std::wstring(prefix) + L"/drive_c/" + rest);
}

// The demo's English texts with CR LF lines, as mksetup packs them.
std::string EnglishTexts() {
    return fixture::PackedLanguageText(fs::path(DEMO_DIR) / "Languages" / "English.lng");
}

std::vector<std::string> UninstallerTextLines() {
    std::vector<std::string> lines;
    bool inSection = false;
    for (const std::string& line : Lines(EnglishTexts())) {
        if (!line.empty() && line[0] == '[')
            inSection = line == "[LanguageDataUninstaller]";
        else if (inSection && !line.empty())
            lines.push_back(line);
    }
    return lines;
}

// The prefix opens text files with nothing: the test's own class makes the shell
// open them with notepad, so that documents opened by the installer show. (Wine's
// shell does not look at the user's own classes for this.)
constexpr wchar_t kTextClass[] = L"Software\\Classes\\InstallTestText";

void OpenTextFilesWithNotepad(bool on) {
    if (!on) {
        ::SHDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\.txt");
        ::SHDeleteKeyW(HKEY_LOCAL_MACHINE, kTextClass);
        return;
    }
    const auto set = [](const std::wstring& key, const std::wstring& value) {
        ::SHSetValueW(HKEY_LOCAL_MACHINE, key.c_str(), nullptr, REG_SZ, value.c_str(),
                      static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    };
    set(L"Software\\Classes\\.txt", L"InstallTestText");
    set(std::wstring(kTextClass) + L"\\shell\\open\\command", L"C:\\windows\\notepad.exe \"%1\"");
}

// The demo's wizard taken through the licence to its tasks page; null on the way.
HWND OpenDemoAtTasksPage(Program& program) {
    HWND wizard = StartToWizard(program);
    if (!wizard) return nullptr;
    Click(FindControl(wizard, kNext));
    if (!WaitForPage(wizard, 1)) return nullptr;
    Click(WizardItem(wizard, 1, kLicenseAgree));
    if (!WaitFor([&] { return IsEnabled(FindControl(wizard, kNext)); })) return nullptr;
    for (int page : {2, 3, 4, 5}) {
        Click(FindControl(wizard, kNext));
        if (!WaitForPage(wizard, page)) {
            ADD_FAILURE() << "page " << page << " did not show";
            return nullptr;
        }
    }
    return wizard;
}

class DemoInstallation : public ::testing::Test {
protected:
    void SetUp() override {
        fixture::RemoveDemoInstallation(kDemoFolder);
        OpenTextFilesWithNotepad(true);
        ::CoInitialize(nullptr);
    }
    void TearDown() override {
        OpenTextFilesWithNotepad(false);
        fixture::EndNotepads();
        fixture::RemoveDemoInstallation(kDemoFolder);
        ::CoUninitialize();
    }
};

TEST_F(DemoInstallation, InstallsEverythingTheScriptAsksFor) {
    const std::wstring group = SpecialFolder(CSIDL_PROGRAMS) + L"\\Demo\\";
    const std::wstring desktop = SpecialFolder(CSIDL_DESKTOPDIRECTORY);
    const std::wstring quickLaunch =
        SpecialFolder(CSIDL_APPDATA) + L"\\Microsoft\\Internet Explorer\\Quick Launch";
    const std::wstring install = kDemoFolder + L"\\";

    Program program = Program::Start(kDemo);
    HWND wizard = OpenDemoAtTasksPage(program);
    ASSERT_TRUE(wizard);
    EXPECT_EQ(ReadText(WizardItem(wizard, 3, kDestinationField)), install);
    EXPECT_TRUE(IsChecked(WizardItem(wizard, 5, kDesktopShortcut)));
    Click(WizardItem(wizard, 5, kQuickLaunchShortcut));
    ASSERT_TRUE(WaitFor([&] { return !IsChecked(WizardItem(wizard, 5, kQuickLaunchShortcut)); }));
    Click(FindControl(wizard, kNext));
    const bool finished = InstallFromReview(wizard, kInstallTimeout);
    if (!finished) Screenshot(L"debug-install");
    ASSERT_TRUE(finished) << Narrow(ReadText(WizardItem(wizard, 7, kInstallStatus)));

    // The finish page: the success text and the four boxes, checked.
    EXPECT_EQ(ReadText(WizardItem(wizard, 8, kFinishText)),
              L"The program was successfully installed. Press 'Finish' to close the wizard and "
              L"return to your desktop.");
    for (int id : {kLaunchBox, kDocumentationBox, kReadmeBox, kWebsiteBox}) {
        EXPECT_TRUE(IsVisible(WizardItem(wizard, 8, id))) << id;
        EXPECT_TRUE(IsChecked(WizardItem(wizard, 8, id))) << id;
    }
    EXPECT_EQ(ReadText(WizardItem(wizard, 8, kLaunchBox)), L"Launch Demo");

    // The programs of the tasks (one before copying, hidden; the read-me after) ran.
    EXPECT_TRUE(fixture::WaitForNotepadShowing(L"readme"));
    fixture::EndNotepads();
    Screenshot(L"setup-page8-finish-installed");

    // Finish: the documentation opens; the read-me is unchecked and the browser is left
    // out of a test.
    Click(WizardItem(wizard, 8, kWebsiteBox));
    ASSERT_TRUE(WaitFor([&] { return !IsChecked(WizardItem(wizard, 8, kWebsiteBox)); }));
    Click(WizardItem(wizard, 8, kReadmeBox));
    ASSERT_TRUE(WaitFor([&] { return !IsChecked(WizardItem(wizard, 8, kReadmeBox)); }));
    Click(FindControl(wizard, kFinish));
    EXPECT_EQ(program.WaitForExit(), 0);
    EXPECT_TRUE(fixture::WaitForNotepadShowing(L"manual"));
    ::Sleep(500);
    for (const std::wstring& caption : fixture::EndNotepads())
        EXPECT_EQ(caption.find(L"readme"), std::wstring::npos) << "unchecked, not opened";

    // Payload: bytes, attributes, times, through Wine and from the Linux side.
    for (const char* name :
         {"Demo.exe", "DemoSans.ttf", "demo.dll", "demo.ini", "readme.txt", "docs\\manual.txt"}) {
        SCOPED_TRACE(name);
        const std::wstring installed = install + std::wstring(name, name + strlen(name));
        std::string relative(name);
        std::replace(relative.begin(), relative.end(), '\\', '/');
        const fs::path source = fs::path(DEMO_PAYLOAD_DIR) / relative;
        const std::string expected = fixture::ReadFileBytes(source);
        if (std::string(name) == "demo.ini") {
            // The INI tasks wrote into it afterwards.
            const std::string ini = FileText(installed);
            EXPECT_NE(ini.find("[Settings]"), std::string::npos);
            EXPECT_NE(ini.find("Language=English"), std::string::npos);
        } else {
            EXPECT_EQ(FileText(installed), expected);
            EXPECT_EQ(FileText(UnixSide(installed)), expected);
            EXPECT_TRUE(SameDosTime(installed, source));
        }
        const DWORD attributes = ::GetFileAttributesW(installed.c_str());
        EXPECT_EQ(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY),
                  0u);
    }
    EXPECT_TRUE(fs::is_directory(install + L"data"));
    EXPECT_EQ(FileText(install + L"Uninst0.exe"), fixture::ReadFileBytes(UNINST_EXE));
    EXPECT_FALSE(fs::exists(install + L"Uninst1.exe"));

    // Shortcuts, read back through the shell link interface.
    const LinkInfo onDesktop = ReadLink(desktop + L"\\Demo.lnk");
    EXPECT_EQ(onDesktop.target, install + L"Demo.exe");
    EXPECT_EQ(onDesktop.arguments, L"");
    EXPECT_EQ(onDesktop.workingFolder, kDemoFolder);
    EXPECT_EQ(onDesktop.description, L"Demo program");
    EXPECT_EQ(onDesktop.iconFile, install + L"Demo.exe");
    EXPECT_EQ(onDesktop.iconIndex, 0);
    EXPECT_FALSE(fs::exists(quickLaunch + L"\\Demo.lnk"));
    const LinkInfo uninstall = ReadLink(group + L"Uninstall.lnk");
    EXPECT_EQ(uninstall.target, install + L"Uninst0.exe");
    EXPECT_EQ(uninstall.workingFolder, install);
    EXPECT_EQ(uninstall.description, L"Uninstall program");
    EXPECT_EQ(uninstall.iconFile, install + L"Demo.exe");
    EXPECT_EQ(uninstall.iconIndex, 0);
    EXPECT_EQ(FileText(group + L"Website.url"),
              "[InternetShortcut]\r\nURL=http://www.example.com/demo/\r\n");
    EXPECT_EQ(FileText(install + L"Demo website.url"),
              "[InternetShortcut]\r\nURL=http://www.example.com/demo/\r\n");

    // Registry: the keys and values, the association, the environment.
    const std::wstring key = L"Software\\Example Software\\Demo";
    EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, key, L"InstallPath"), kDemoFolder);
    EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, key, L"Runs"), L"dword:0");
    const std::wstring classes = L"Software\\Classes\\";
    EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, classes + L".dmo", L""), L"Demo.exe");
    EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, classes + L"Demo.exe", L""), L"Demo document");
    EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, classes + L"Demo.exe\\DefaultIcon", L""),
              install + L"Demo.exe");
    EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, classes + L"Demo.exe\\shell\\open", L""),
              L"Open with Demo");
    EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, classes + L"Demo.exe\\shell\\open\\command", L""),
              L"\"" + install + L"Demo.exe\" %1");
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE,
                           L"System\\CurrentControlSet\\Control\\Session Manager\\Environment",
                           L"DEMO_HOME"),
              kDemoFolder);
    // The font: in the system's font folder and registered under its name.
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE,
                           L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts",
                           L"Demo Sans (TrueType)"),
              L"DemoSans.ttf");
    wchar_t windows[MAX_PATH] = {};
    ::GetWindowsDirectoryW(windows, MAX_PATH);
    EXPECT_EQ(FileText(std::wstring(windows) + L"\\Fonts\\DemoSans.ttf"),
              FileText(install + L"DemoSans.ttf"));
    // The library: regsvr32 ran its registration, which writes this value.
    EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, key, L"Library"), L"registered");

    // The entry in the list of installed programs: the eight values and those that
    // deployment tools read.
    const std::wstring entry = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo 1.0";
    const std::pair<const wchar_t*, std::wstring> values[] = {
        {L"DisplayName", L"Demo 1.0"},
        {L"DisplayVersion", L"1.0.0"},
        {L"DisplayIcon", install + L"Demo.exe,0"},
        {L"Publisher", L"Example Software Ltd."},
        {L"URLInfoAbout", L"http://www.example.com/demo/"},
        {L"HelpLink", L"http://www.example.com/demo/"},
        {L"Contact", L"support@example.com"},
        {L"UninstallString", L"\"" + install + L"Uninst0.exe\""},
        {L"QuietUninstallString", L"\"" + install + L"Uninst0.exe\" /SILENT"},
        {L"InstallLocation", kDemoFolder},
        {L"NoModify", L"dword:1"},
        {L"NoRepair", L"dword:1"},
    };
    for (const auto& [name, data] : values)
        EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, entry, name), data) << Narrow(name);
    SYSTEMTIME today{};
    ::GetLocalTime(&today);
    wchar_t date[16] = {};
    std::swprintf(date, 16, L"%04u%02u%02u", today.wYear, today.wMonth, today.wDay);
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, entry, L"InstallDate"), date);
    // The payload and the uninstaller's two files, in KB: somewhere above the program
    // and the font alone.
    const std::wstring size = RegistryText(HKEY_LOCAL_MACHINE, entry, L"EstimatedSize");
    ASSERT_EQ(size.rfind(L"dword:", 0), 0u) << Narrow(size);
    EXPECT_GT(std::stoul(size.substr(6)), 10u) << Narrow(size);

    // The data file, line by line.
    const std::string in = Narrow(install), grp = Narrow(group);
    const std::string all = "\x02"
                            "1,1,1,1,1,1";
    std::vector<std::string> expected{"[LocalizationUninstall]"};
    const std::vector<std::string> texts = UninstallerTextLines();
    expected.insert(expected.end(), texts.begin(), texts.end());
    const std::vector<std::string> records{
        "{DELETEFILE}\x01" + grp + "Uninstall.lnk",
        "{DELETEFILE}\x01" + grp + "Website.url",
        "{DELETEFILE}\x01" + in + "Demo.exe",
        "{DELETEFILE}\x01" + in + "DemoSans.ttf",
        "{DELETEFILE}\x01" + in + "demo.dll",
        "{DELETEFILE}\x01" + in + "demo.ini",
        "{DELETEDIRECTORY}\x01" + in + "docs\\",
        "{DELETEFILE}\x01" + in + "docs\\manual.txt",
        "{DELETEFILE}\x01" + in + "readme.txt",
        "{DELETEFILE}\x01" + Narrow(desktop) + "\\Demo.lnk",
        "{DELETEFILE}\x01" + in + "Demo website.url",
        "{DELREGKEY}\x01"
        "1\x01Software\\Example Software\\Demo",
        "{DELREGVALUE}\x01"
        "1\x01Software\\Example Software\\Demo\x01InstallPath\x01" +
            Narrow(kDemoFolder) +
            "\x01"
            "0",
        "{DELREGVALUE}\x01"
        "1\x01Software\\Example Software\\Demo\x01Runs\x01"
        "0\x01"
        "1",
        "{UNASSOCIATE}\x01" + in +
            "Demo.exe\x01"
            "dmo",
        "{UNREGISTERDLL}\x01" + in + "demo.dll",
        "{INSTALLFONT}\x01" + in + "DemoSans.ttf\x01" + "Demo Sans (TrueType)",
        "{REMOVEENVVAR}\x01"
        "DEMO_HOME\x01" +
            Narrow(kDemoFolder),
        "{REMOVEINIGROUP}\x01" + in + "demo.ini\x01Settings",
        "{REMOVEINIVALUE}\x01" + in + "demo.ini\x01Settings\x01Language",
        "{DELETEDIRECTORY}\x01" + in + "data",
    };
    std::size_t key_ = records.size();
    const auto task = [&](const std::string& line) {
        return std::to_string(++key_) + " = " + line;
    };
    for (const std::string& line :
         {std::string("[UninstallerConfig]"), std::string("AppName = Demo"),
          std::string("AppVersion = 1.0"), std::string("CompanyName = Example Software"),
          std::string("Website = http://www.example.com/demo/"),
          std::string("Email = support@example.com"), "InstallPath = " + in,
          std::string("CanDeleteInstallPath = 1"), std::string("CreatedStartMenuPath = 1"),
          "StartMenuPath = " + grp, std::string("CreateAddRemoveEntry = 1"),
          std::string("RebootRequired = 0"), std::string("[Tasks]")})
        expected.push_back(line);
    expected.push_back(task("{DELETEFILE}\x01" + in + "Uninst0.exe" + all));
    expected.push_back(task("{DELETEFILE}\x01" + in + "Uninst0.dat" + all));
    for (const std::string& record : records)
        expected.push_back(task(record + all));
    expected.push_back(task("{VISITWEBSITE}\x01http://www.example.com/demo/goodbye.html" + all));
    expected.push_back(task("{RUNPROGRAM}\x01<windows>\\notepad.exe\x01\x01"
                            "0\x01"
                            "1\x01"
                            "1\x01"
                            "0" +
                            all));
    expected.push_back("[UninstallerSkip]");
    expected.push_back(task("<defaultinstallpath>\\demo.ini"));
    const std::vector<std::string> lines = Lines(FileText(install + L"Uninst0.dat"));
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
}

// Installed through the wizard, then removed as the list of installed programs
// removes it: the prefix ends as it began, apart from what the uninstaller leaves
// by design.
// The demo as the README builds it, with nothing added, installs to its finish page.
TEST_F(DemoInstallation, TheReadmesBuildOfTheDemoInstallsToTheFinishPage) {
    Program program = Program::Start(README_DEMO_EXE);
    HWND wizard = OpenDemoAtTasksPage(program);
    ASSERT_TRUE(wizard);
    Click(FindControl(wizard, kNext));
    ASSERT_TRUE(InstallFromReview(wizard, kInstallTimeout))
        << Narrow(ReadText(WizardItem(wizard, 7, kInstallStatus)));
    EXPECT_EQ(ReadText(WizardItem(wizard, 8, kFinishText)),
              L"The program was successfully installed. Press 'Finish' to close the wizard and "
              L"return to your desktop.");
    ASSERT_TRUE(installer::test_support::UntickFinishActions(wizard));
    Click(FindControl(wizard, kFinish));
    EXPECT_EQ(program.WaitForExit(), 0);
    EXPECT_TRUE(fs::exists(kDemoFolder + L"\\Demo.exe"));
}

TEST_F(DemoInstallation, UninstallingFromTheListLeavesThePrefixAsBefore) {
    const SystemSnapshot before = TakeSystemSnapshot();
    Program program = Program::Start(kDemo);
    HWND wizard = OpenDemoAtTasksPage(program);
    ASSERT_TRUE(wizard);
    Click(FindControl(wizard, kNext));
    ASSERT_TRUE(InstallFromReview(wizard, kInstallTimeout));
    ASSERT_TRUE(installer::test_support::UntickFinishActions(wizard));
    Click(FindControl(wizard, kFinish));
    EXPECT_EQ(program.WaitForExit(), 0);
    fixture::EndNotepads(); // the read-me the last task opened
    ASSERT_TRUE(fs::exists(kDemoFolder + L"\\DemoSans.ttf"));

    ASSERT_NO_FATAL_FAILURE(fixture::RemoveDemoThroughItsUninstaller(60));
    EXPECT_TRUE(fixture::UninstallString("Demo 1.0").empty());

    // What stays: the file of the skip list with its folder; the font, which the
    // uninstaller never takes away; and the company key, parent of the one recorded.
    // The batch file takes the uninstaller's copy away once it has ended, then itself.
    SystemSnapshot after;
    EXPECT_TRUE(WaitFor(
        [&] {
            after = TakeSystemSnapshot();
            for (const std::wstring& line : SnapshotDifferences(before.files, after.files))
                if (line.find(L"\\Temp\\") != std::wstring::npos) return false;
            return true;
        },
        std::chrono::seconds(30)));
    const std::wstring folder = kDemoFolder + L"\\";
    std::vector<std::wstring> unexplained;
    for (const std::wstring& line : SnapshotDifferences(before.files, after.files))
        if (line != L"+ " + folder && line.rfind(L"+ " + folder + L"demo.ini ", 0) != 0)
            unexplained.push_back(line);
    EXPECT_TRUE(fs::exists(folder + L"demo.ini"));
    for (const std::wstring& line : SnapshotDifferences(before.registry, after.registry))
        if (line != L"+ Software\\Example Software" &&
            line != L"+ Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts = Demo Sans "
                    L"(TrueType)")
            unexplained.push_back(line);
    for (const std::wstring& line : unexplained)
        ADD_FAILURE() << "changed: " << Narrow(line);
}

} // namespace

namespace {

// Installers made here: the real stub, a script, the demo's English texts and the
// given payload.
std::string ProbeScript(const std::string& name, const std::string& folder,
                        const std::string& more = "") {
    return "[GeneralInformation]\r\nProgramName=" + name +
           "\r\nProgramVersion=1\r\n"
           "ProgramWebsite=http://example.test/\r\nInstallerWindowTitle=" +
           name +
           " Setup\r\n"
           "[SystemRequirements]\r\nWinNT4=1\r\nWin98=1\r\nWinMe=1\r\nWin2000=1\r\nWinXP=1\r\n"
           "WinVista=1\r\n[ProductInfo]\r\nNormalDefinedPath=1\r\nDefinedPath=" +
           folder +
           "\r\n"
           "[UninstallerSettings]\r\nCreateUninstaller=1\r\nCreateAddRemoveEntry=1\r\n" +
           more;
}

fs::path WriteProbe(const fixture::ScratchFolder& scratch, const std::string& file,
                    const std::string& script, std::vector<fixture::FixtureMember> payload) {
    return fixture::WriteProbeInstaller(scratch / file, SETUPSTUB_EXE, script, EnglishTexts(),
                                        std::move(payload));
}

// Walks a probe (one language, no licence or information) from its welcome page to
// the review page and presses Next there once.
HWND StartInstalling(Program& program) {
    HWND wizard = fixture::FindTopLevel(program, L"SetupWizard");
    if (!wizard || !WaitForPage(wizard, 0)) {
        Screenshot(L"debug-start");
        return nullptr;
    }
    for (int i = 0; i < 6 && ShownPage(wizard) != 6; ++i) {
        // The wizard takes the keyboard focus once shown; a click before may be lost.
        ::Sleep(200);
        const int before = ShownPage(wizard);
        Click(FindControl(wizard, kNext));
        // Between two pages none is shown for a moment.
        WaitFor([&] { return ShownPage(wizard) != before && ShownPage(wizard) != -1; });
    }
    if (ShownPage(wizard) != 6) {
        Screenshot(L"debug-review");
        return nullptr;
    }
    Click(FindControl(wizard, kNext));
    return wizard;
}

::testing::AssertionResult Install(const fs::path& installer) {
    Program program = Program::Start(installer.wstring());
    HWND wizard = StartInstalling(program);
    if (!wizard) return ::testing::AssertionFailure() << "no review page";
    if (!WaitForPage(wizard, 8, kInstallTimeout)) {
        Screenshot(L"debug-no-finish");
        return ::testing::AssertionFailure() << "no finish page";
    }
    Click(FindControl(wizard, kFinish));
    if (program.WaitForExit() != 0) return ::testing::AssertionFailure() << "no exit";
    return ::testing::AssertionSuccess();
}

int Progress(HWND wizard) {
    return static_cast<int>(
        ::SendMessageW(WizardItem(wizard, 7, kInstallProgress), PBM_GETPOS, 0, 0));
}

const std::wstring kCancelledText = L"The installation was cancelled before the program could be "
                                    L"installed. Press 'Finish' to exit this wizard.";

// Stored data that does not compress, so that copying it takes a while.
std::string LargeData(std::size_t megabytes) {
    std::mt19937 random(7);
    std::string block(1 << 20, '\0');
    for (char& c : block)
        c = static_cast<char>(random());
    std::string data;
    data.reserve(megabytes << 20);
    for (std::size_t i = 0; i < megabytes; ++i)
        data += block;
    return data;
}

TEST(InstallationRun, CancelInTheMiddleOfALargePayloadRollsBack) {
    fixture::ScratchFolder scratch;
    const std::wstring folder = L"C:\\Cancel Probe";
    const std::wstring group = SpecialFolder(CSIDL_PROGRAMS) + L"\\CancelProbe";
    RemoveProbe(folder, L"CancelProbe 1");
    const std::string large = LargeData(160);
    const fs::path installer = WriteProbe(
        scratch, "cancel.exe",
        ProbeScript("CancelProbe", Narrow(folder),
                    "CreateGroup=1\r\nCreateInternetLink=1\r\n[InstallerSettings]\r\n"
                    "ShowLaunchProgramCheckbox=1\r\nLPProgramPath=<defaultinstallpath>\\a.txt\r\n"
                    "ShowVisitWebsiteCheckbox=1\r\nOWWebsiteAddress=http://example.test/\r\n"),
        {{"a.txt", "first"},
         fixture::FixtureMember("big\\deep\\one.bin", large, false),
         fixture::FixtureMember("big\\two.bin", large, false),
         {"z.txt", "last"}});

    Program program = Program::Start(installer.wstring());
    HWND wizard = StartInstalling(program);
    ASSERT_TRUE(wizard);
    ASSERT_TRUE(WaitFor([&] { return Progress(wizard) >= 2; }, kInstallTimeout));
    EXPECT_TRUE(SaveWindowScreenshot(wizard, fs::path(SCREENSHOT_DIR) /
                                                 "setup-page7-installation-mid-copy.png"));
    Click(FindControl(wizard, kCancel));
    MessageBoxWindow question = WaitForMessageBox(program.id(), L"Please confirm");
    ASSERT_TRUE(question);
    EXPECT_TRUE(MessageBoxShowsIcon(question, IDI_QUESTION));
    const std::wstring status = ReadText(WizardItem(wizard, 7, kInstallStatus));
    EXPECT_EQ(status.rfind(L"Extracting: C:\\Cancel Probe\\big\\", 0), 0u) << Narrow(status);
    const std::wstring detail = ReadText(WizardItem(wizard, 7, kInstallDetail));
    EXPECT_EQ(detail.rfind(L"Estimated remaining time: ", 0), 0u) << Narrow(detail);
    EXPECT_EQ(detail.find(L"-"), std::wstring::npos) << Narrow(detail);
    // The question holds the copying.
    ::Sleep(300);
    const int held = Progress(wizard);
    Screenshot(L"setup-page7-cancel-question");
    EXPECT_EQ(Progress(wizard), held);
    EXPECT_LT(held, 100);
    PressButton(question, IDYES);

    ASSERT_TRUE(WaitForPage(wizard, 8, kInstallTimeout));
    EXPECT_EQ(ReadText(WizardItem(wizard, 8, kFinishText)), kCancelledText);
    EXPECT_FALSE(IsVisible(WizardItem(wizard, 8, kLaunchBox)));
    EXPECT_FALSE(IsVisible(WizardItem(wizard, 8, kWebsiteBox)));
    Screenshot(L"setup-page8-finish-cancelled");
    Click(FindControl(wizard, kFinish));
    EXPECT_EQ(program.WaitForExit(), 1602) << "cancelled by the user";

    // Every extracted file and every created folder is gone, the group with them.
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(fs::exists(group));
    RemoveProbe(folder, L"CancelProbe 1");
}

TEST(InstallationRun, ACrcErrorAnsweredNoRollsBack) {
    fixture::ScratchFolder scratch;
    const std::wstring folder = L"C:\\Crc Probe";
    RemoveProbe(folder, L"CrcProbe 1");
    const fs::path installer =
        WriteProbe(scratch, "crc.exe", ProbeScript("CrcProbe", Narrow(folder)),
                   {{"a.txt", "good"},
                    fixture::FixtureMember("sub\\b.txt", "damaged").WithCrc(0x12345678),
                    {"c.txt", "never"}});
    Program program = Program::Start(installer.wstring());
    HWND wizard = StartInstalling(program);
    ASSERT_TRUE(wizard);
    MessageBoxWindow question = WaitForMessageBox(program.id(), L"Error");
    ASSERT_TRUE(question);
    EXPECT_EQ(question.text, L"A CRC32 (integrity) error was detected while unpacking the "
                             L"following file:\r\n\r\nsub\\b.txt\r\n\r\nContinue?");
    EXPECT_TRUE(MessageBoxShowsIcon(question, IDI_ERROR));
    PressButton(question, IDNO);
    ASSERT_TRUE(WaitForPage(wizard, 8, kInstallTimeout));
    EXPECT_EQ(ReadText(WizardItem(wizard, 8, kFinishText)), kCancelledText);
    Click(FindControl(wizard, kFinish));
    EXPECT_EQ(program.WaitForExit(), 1603) << "rolled back after an error";
    EXPECT_FALSE(fs::exists(folder));
    RemoveProbe(folder, L"CrcProbe 1");
}

TEST(InstallationRun, RetryOnALockedFileAsksAgainAndIgnoreKeepsTheOldFile) {
    fixture::ScratchFolder scratch;
    const std::wstring folder = L"C:\\Locked Probe";
    RemoveProbe(folder, L"LockedProbe 1");
    fs::create_directories(folder);
    fixture::WriteFileBytes(folder + L"\\keep.txt", "old");
    const fs::path installer =
        WriteProbe(scratch, "locked.exe", ProbeScript("LockedProbe", Narrow(folder)),
                   {{"keep.txt", "new"}, {"other.txt", "other"}});
    {
        win32::Handle lock(::CreateFileW((folder + L"\\keep.txt").c_str(), GENERIC_READ, 0, nullptr,
                                         OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(lock);
        Program program = Program::Start(installer.wstring());
        HWND wizard = StartInstalling(program);
        ASSERT_TRUE(wizard);
        const std::wstring text = L"Cannot open file for writing at:\r\n\r\nC:\\Locked "
                                  L"Probe\\keep.txt\r\n\r\nPress 'Abort' to quit installation,"
                                  L"\r\n'Retry' to try again or\r\n'Ignore' to ignore this file.";
        MessageBoxWindow question = WaitForMessageBox(program.id(), L"Error");
        ASSERT_TRUE(question);
        EXPECT_EQ(question.text, text);
        PressButton(question, IDRETRY);
        ASSERT_TRUE(WaitFor([&] { return !::IsWindow(question.window); }));
        question = WaitForMessageBox(program.id(), L"Error");
        ASSERT_TRUE(question);
        EXPECT_EQ(question.text, text);
        PressButton(question, IDIGNORE);
        ASSERT_TRUE(WaitForPage(wizard, 8, kInstallTimeout));
        Click(FindControl(wizard, kFinish));
        EXPECT_EQ(program.WaitForExit(), 0);
    }
    EXPECT_EQ(FileText(folder + L"\\keep.txt"), "old");
    EXPECT_EQ(FileText(folder + L"\\other.txt"), "other");
    const std::string data = FileText(folder + L"\\Uninst0.dat");
    EXPECT_NE(data.find("other.txt"), std::string::npos);
    EXPECT_EQ(data.find("keep.txt"), std::string::npos);
    EXPECT_NE(data.find("CanDeleteInstallPath = 0"), std::string::npos);
    RemoveProbe(folder, L"LockedProbe 1");
}

TEST(InstallationRun, TwoInstallationsIntoOneFolderGetTheirOwnUninstallers) {
    fixture::ScratchFolder scratch;
    const std::wstring folder = L"C:\\Twice Probe";
    RemoveProbe(folder, L"TwiceProbe 1");
    const fs::path installer = WriteProbe(
        scratch, "twice.exe", ProbeScript("TwiceProbe", Narrow(folder)), {{"file.txt", "payload"}});
    ASSERT_TRUE(Install(installer));
    ASSERT_TRUE(Install(installer));
    for (const wchar_t* name : {L"Uninst0.exe", L"Uninst0.dat", L"Uninst1.exe", L"Uninst1.dat"})
        EXPECT_TRUE(fs::exists(folder + L"\\" + name)) << Narrow(name);
    EXPECT_FALSE(fs::exists(folder + L"\\Uninst2.exe"));
    const std::string second = FileText(folder + L"\\Uninst1.dat");
    EXPECT_NE(second.find("{DELETEFILE}\x01"
                          "C:\\Twice Probe\\Uninst1.exe"),
              std::string::npos);
    EXPECT_NE(second.find("{DELETEFILE}\x01"
                          "C:\\Twice Probe\\Uninst1.dat"),
              std::string::npos);
    EXPECT_EQ(second.find("Uninst0"), std::string::npos);
    EXPECT_EQ(FileText(folder + L"\\Uninst0.exe"), FileText(folder + L"\\Uninst1.exe"));
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE,
                           L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TwiceProbe 1",
                           L"UninstallString"),
              L"\"" + folder + L"\\Uninst1.exe\"");
    RemoveProbe(folder, L"TwiceProbe 1");
}

TEST(InstallationRun, ATaskWhoseFlagForTheReleaseIsZeroIsSkipped) {
    fixture::ScratchFolder scratch;
    const std::wstring folder = L"C:\\Release Probe";
    const std::wstring key = L"Software\\ReleaseProbe";
    const fs::path installer = WriteProbe(scratch, "release.exe",
                                          ProbeScript("ReleaseProbe", Narrow(folder),
                                                      "[InstallerTasks]\r\n"
                                                      "K={ADDREGKEY}\x01"
                                                      "1\x01Software\\ReleaseProbe\x02"
                                                      "1,1,1,1,1,1\r\n"
                                                      "X={ADDREGVALUE}\x01"
                                                      "1\x01Software\\ReleaseProbe\x01NotOnXP\x01"
                                                      "1\x01"
                                                      "0\x02"
                                                      "1,1,1,1,0,1\r\n"
                                                      "S={ADDREGVALUE}\x01"
                                                      "1\x01Software\\ReleaseProbe\x01NotOn7\x01"
                                                      "1\x01"
                                                      "0\x02"
                                                      "1,1,1,1,1,0\r\n"),
                                          {{"file.txt", "payload"}});
    struct Case {
        const wchar_t* release; // null: the prefix's own, a Windows 7 workstation
        bool notOnXP, notOn7;
    };
    for (const Case& c : {Case{L"winxp", false, true}, Case{nullptr, true, false}}) {
        SCOPED_TRACE(c.release ? "winxp" : "win7");
        RemoveProbe(folder, L"ReleaseProbe 1");
        ::SHDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
        std::optional<ScopedWindowsRelease> release;
        if (c.release) release.emplace(L"release.exe", c.release);
        ASSERT_TRUE(Install(installer));
        EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, key, L"NotOnXP") != L"<missing>", c.notOnXP);
        EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, key, L"NotOn7") != L"<missing>", c.notOn7);
        const std::string data = FileText(folder + L"\\Uninst0.dat");
        EXPECT_EQ(data.find("NotOnXP") != std::string::npos, c.notOnXP);
        EXPECT_EQ(data.find("NotOn7") != std::string::npos, c.notOn7);
    }
    RemoveProbe(folder, L"ReleaseProbe 1");
    ::SHDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
}

TEST(InstallationRun, MemberNamesLeavingTheInstallFolderWriteNothingOutsideIt) {
    fixture::ScratchFolder scratch;
    const std::wstring folder = L"C:\\Hostile Probe\\Inner";
    RemoveProbe(L"C:\\Hostile Probe", L"HostileProbe 1");
    fs::create_directories(L"C:\\Hostile Probe");
    const std::vector<std::string> hostile{"../escaped1.txt", "sub/../../escaped2.txt",
                                           "C:/escaped3.txt", "/escaped4.txt",
                                           "..\\..\\escaped5.txt"};
    std::vector<fixture::FixtureMember> payload{{"inside.txt", "fine"}};
    for (const std::string& name : hostile)
        payload.push_back({name, "escaped"});
    const fs::path installer =
        WriteProbe(scratch, "hostile.exe", ProbeScript("HostileProbe", Narrow(folder)), payload);
    Program program = Program::Start(installer.wstring());
    HWND wizard = StartInstalling(program);
    ASSERT_TRUE(wizard);
    // Each refused member is offered as a file that cannot be written; Ignore skips it.
    int questions = 0;
    while (!WaitForPage(wizard, 8, std::chrono::milliseconds(500))) {
        MessageBoxWindow question =
            WaitForMessageBox(program.id(), L"Error", std::chrono::seconds(5));
        if (!question) continue;
        EXPECT_EQ(question.text.rfind(L"Cannot open file for writing at:", 0), 0u);
        PressButton(question, IDIGNORE);
        WaitFor([&] { return !::IsWindow(question.window); });
        ASSERT_LE(++questions, 10);
    }
    EXPECT_EQ(questions, static_cast<int>(hostile.size()));
    Click(FindControl(wizard, kFinish));
    EXPECT_EQ(program.WaitForExit(), 0);
    EXPECT_EQ(FileText(folder + L"\\inside.txt"), "fine");
    for (const wchar_t* escaped :
         {L"C:\\Hostile Probe\\escaped1.txt", L"C:\\escaped2.txt",
          L"C:\\Hostile Probe\\escaped2.txt", L"C:\\escaped3.txt", L"C:\\escaped4.txt",
          L"C:\\escaped5.txt", L"C:\\Hostile Probe\\escaped5.txt"})
        EXPECT_FALSE(fs::exists(escaped)) << Narrow(escaped);
    // Inside the folder only the payload and the uninstaller.
    std::vector<std::wstring> names;
    for (const auto& entry : fs::recursive_directory_iterator(L"C:\\Hostile Probe"))
        names.push_back(entry.path().wstring());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::wstring>{folder, folder + L"\\Uninst0.dat",
                                         folder + L"\\Uninst0.exe", folder + L"\\inside.txt"}));
    RemoveProbe(L"C:\\Hostile Probe", L"HostileProbe 1");
}

} // namespace

namespace {

// Not a test: the driver of benchmarks/installer/setup_wizard_benchmark.sh, which
// names the installer in SETUP_BENCH_INSTALLER. It installs through the wizard and
// prints the time from the review page's Next to the finish page, and the
// installer's peak memory.
TEST(InstallationRunBenchmark, DISABLED_InstallThroughTheWizard) {
    wchar_t installer[1024] = {};
    ASSERT_TRUE(::GetEnvironmentVariableW(L"SETUP_BENCH_INSTALLER", installer, 1024));
    Program program = Program::Start(installer);
    HWND wizard = fixture::FindTopLevel(program, L"SetupWizard");
    ASSERT_TRUE(wizard);
    ASSERT_TRUE(WaitForPage(wizard, 0));
    for (int i = 0; i < 6 && ShownPage(wizard) != 6; ++i) {
        ::Sleep(200);
        const int before = ShownPage(wizard);
        Click(FindControl(wizard, kNext));
        WaitFor([&] { return ShownPage(wizard) != before && ShownPage(wizard) != -1; });
    }
    ASSERT_EQ(ShownPage(wizard), 6);
    // Looked up once, and the text read every tenth look only: each look costs the
    // installer's window thread a message, and the figure is the installer's.
    const HWND finishPage = WizardPage(wizard, 8);
    const HWND detail = WizardItem(wizard, 7, kInstallDetail);
    const auto start = std::chrono::steady_clock::now();
    Click(FindControl(wizard, kNext));
    std::vector<std::wstring> remaining;
    int look = 0;
    const bool finished = WaitFor(
        [&] {
            if (look++ % 10 == 0) {
                const std::wstring text = ReadText(detail);
                if (!text.empty() && (remaining.empty() || remaining.back() != text))
                    remaining.push_back(text);
            }
            return IsVisible(finishPage);
        },
        std::chrono::seconds(600));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(finished);
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    ::GetProcessMemoryInfo(program.handle(), &memory, sizeof memory);
    std::printf("install-seconds %.2f\npeak-working-set-mb %.1f\npeak-pagefile-mb %.1f\n", seconds,
                memory.PeakWorkingSetSize / 1048576.0, memory.PeakPagefileUsage / 1048576.0);
    for (const std::wstring& text : remaining)
        std::printf("remaining %s\n", Narrow(text).c_str());
    Click(FindControl(wizard, kFinish));
    EXPECT_EQ(program.WaitForExit(), 0);
}

} // namespace
