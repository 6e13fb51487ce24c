// The uninstaller as a user meets it: an installation made by the installation
// engine (payload, start-menu group, task commands, Uninst<n>.exe with its data file
// and the entry in the list of installed programs), then the entry's UninstallString
// started as the list of installed programs starts it, and its question, progress
// window and messages driven from here.
#include "installer/common/path_variables.h"
#include "installer/common/registry_win.h"
#include "installer/common/uninstall_entry.h"
#include "installer/common/windows_path_system.h"
#include "installer/setup/archive.h"
#include "installer/setup/extraction.h"
#include "installer/setup/task_operations.h"
#include "installer/setup/tasks.h"
#include "installer/setup/tests/archive_fixture.h"
#include "installer/setup/texts.h"
#include "installer/setup/uninstall_data_writer.h"
#include "installer/setup/uninstall_records.h"
#include "installer/setup/uninstaller_files.h"
#include "installer/uninst/control_ids.h"
#include "installer/uninst/tests/uninstaller_driver_win.h"
#include "testing/display_scale.h"
#include "testing/system_snapshot.h"
#include "testing/ui_automation.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace fixture = installer::test_support;
using namespace testing_ui;
using namespace installer::uninst_control_id;
using fixture::ExitCode;
using fixture::OpenProcessToWait;
using fixture::StartFromTheList;
using fixture::UninstallString;
using fixture::WaitForProcessEnd;
using fixture::WaitForUninstallerBox;

const std::string kUninstExe = UNINST_EXE;
const std::string kChildExe = CHILD_EXE;
const fs::path kWork = WORK_DIR;
const fs::path kScreenshots = SCREENSHOT_DIR;
const fs::path kEnglish = ENGLISH_LNG;

std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end()); // the tests' paths and texts are ASCII
}

std::string Fields(std::string text) {
    for (char& c : text)
        if (c == '|') c = '\x01';
    return text;
}

// The uninstaller texts of the demo's English language file, as the installer
// copies them into the data file.
std::vector<std::string> EnglishUninstallerTexts() {
    std::ifstream file(kEnglish, std::ios::binary);
    std::vector<std::string> texts;
    bool inSection = false;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            inSection = line == "[LanguageDataUninstaller]";
            continue;
        }
        const auto equals = line.find('=');
        if (inSection && equals != std::string::npos) texts.push_back(line.substr(equals + 1));
    }
    return texts;
}

class SilentExtraction final : public installer::ExtractionCallbacks {
public:
    void ShowStatus(const std::string&) override {}
    void ShowProgress(int) override {}
    void ShowRemainingTime(const std::string&) override {}
    void ReportArchiveError(const std::string&, const std::string&) override {}
    bool AskKeepDamagedFile(const std::string&, const std::string&) override { return true; }
    Answer AskUnwritableFile(const std::string&, const std::string&) override {
        return Answer::Ignore;
    }
    void BeginRollBack(const std::string&, const std::string&) override {}
    void EndRollBack() override {}
    void ProcessEvents() override {}
};

struct Product {
    std::string name, version;
    std::string installFolder; // with its "\"
    std::string group;         // empty: no start-menu group
    std::vector<fixture::FixtureMember> payload;
    std::vector<std::string> tasks; // fields separated by "|", run on every release
    std::vector<installer::ScriptTask> uninstallerTasks;
    std::vector<std::string> keep;
    bool reboot = false;
};

struct Installed {
    installer::UninstallerNames names;
    std::string displayName;
    std::string groupFolder;
};

// What the installation run does after the wizard, step by step, with the same
// engine calls: folder, names, group and its shortcuts, extraction, tasks, the
// uninstaller files and the entry.
Installed Install(const Product& product) {
    installer::UsePathSystem(&installer::WindowsPathSystem());
    installer::ResetUninstallRecords();
    installer::SetLanguageTexts(std::vector<std::string>(95, "text"), EnglishUninstallerTexts());

    installer::ScriptSettings settings;
    settings.programName = product.name;
    settings.programVersion = product.version;
    settings.companyName = "Example Software";
    settings.programWebsite = "http://www.example.com/demo/";
    settings.supportEmail = "support@example.com";
    settings.createAddRemoveEntry = 1;
    settings.useClassicUninstallerIcon = 1;
    settings.uninstRestartPC = product.reboot ? 1 : 0;

    const std::string& folder = product.installFolder;
    const int createdFolder = fs::is_directory(folder) ? 0 : 1;
    if (createdFolder) ::CreateDirectoryA(folder.c_str(), nullptr);
    Installed installed;
    installed.names = installer::ChooseUninstallerNames(folder);
    installer::PathProgramValues() = {settings.programName,
                                      settings.programVersion,
                                      settings.companyName,
                                      settings.programWebsite,
                                      settings.supportEmail,
                                      folder,
                                      ""};

    if (!product.group.empty()) {
        installed.groupFolder =
            installer::ExpandPathVariables("<startprograms>") + "\\" + product.group + "\\";
        ::CreateDirectoryA(installed.groupFolder.c_str(), nullptr);
        installer::PathProgramValues().startMenuPath = installed.groupFolder;
        installer::ShellLinkRequest link;
        link.target = installed.names.uninstallerFile;
        link.file = installed.groupFolder + "Uninstall.lnk";
        link.description = "Uninstall program";
        link.workingFolder = folder;
        link.iconFile = installed.names.uninstallerFile;
        if (installer::CreateShellLink(link) == 1)
            installer::AddUninstallRecord(Fields("{DELETEFILE}|" + link.file));
        if (installer::CreateInternetShortcut(settings.programWebsite,
                                              installed.groupFolder + "Website.url") == 1)
            installer::AddUninstallRecord(
                Fields("{DELETEFILE}|" + installed.groupFolder + "Website.url"));
    }

    fs::create_directories(kWork);
    const fs::path archive = kWork / (product.name + "-setup.exe");
    std::vector<fixture::FixtureMember> members{{"_$_Data_$_/Script.kvs", "[x]"}};
    members.insert(members.end(), product.payload.begin(), product.payload.end());
    fixture::WriteInstallerFixture(archive, "MZ", members);
    auto& state = installer::ExtractionRecord();
    state.executablePath = archive.string();
    state.dataFolderName = "_$_Data_$_";
    state.dataMemberCount = 1;
    state.installFolder = folder;
    state.groupFolder = installed.groupFolder;
    state.createdInstallFolder = createdFolder;
    state.createdGroup = product.group.empty() ? 0 : 1;
    state.running = 1;
    SilentExtraction callbacks;
    installer::UseExtractionProgress(state, callbacks);
    EXPECT_EQ(installer::ExtractPayload(state, callbacks), 1);
    installer::ArchiveSetProgress(nullptr);

    for (const std::string& task : product.tasks)
        installer::RunTask("1,1,1,1,1,1", Fields(task), 1, {true, false},
                           installer::WindowsTaskSystem());

    const installer::UninstallDataValues values =
        installer::UninstallDataValuesFor(settings, installed.names, folder, installed.groupFolder,
                                          createdFolder, product.group.empty() ? 0 : 1);
    const installer::UninstallDataLists lists{EnglishUninstallerTexts(),
                                              installer::UninstallRecords(),
                                              product.uninstallerTasks, product.keep};
    EXPECT_EQ(installer::WriteUninstallerFiles(installed.names, fixture::ReadFileBytes(kUninstExe),
                                               installer::UninstallDataText(values, lists)),
              installer::UninstallerWriteResult::Written);
    EXPECT_EQ(installer::WriteUninstallEntry(
                  installer::UninstallEntryFor(settings, installed.names.uninstallerFile)),
              1);
    installed.displayName = installer::UninstallDisplayName(product.name, product.version);

    installer::PathProgramValues() = {};
    installer::ResetUninstallRecords();
    installer::UsePathSystem(nullptr);
    return installed;
}

std::string TempFolder() {
    char buffer[MAX_PATH + 1] = {};
    ::GetTempPathA(sizeof buffer, buffer);
    return buffer;
}

std::set<std::string> TempFiles() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(TempFolder()))
        names.insert(entry.path().filename().string());
    return names;
}

std::vector<std::string> NewTempFiles(const std::set<std::string>& before) {
    std::vector<std::string> added;
    for (const std::string& name : TempFiles())
        if (!before.count(name)) added.push_back(name);
    return added;
}

HWND WaitForProgressWindow(DWORD processId) {
    HWND found = nullptr;
    WaitFor([&] {
        for (HWND window : TopLevelWindows(processId))
            if (::IsWindowVisible(window) && ClassName(window) == L"UninstallProgress") {
                found = window;
                return true;
            }
        return false;
    });
    return found;
}

void Screenshot(HWND window, const std::string& name) {
    // Painting comes after every other message: give the program time to finish it.
    ::Sleep(500);
    EXPECT_TRUE(SaveWindowScreenshot(window, kScreenshots / (name + ".png"))) << name;
}

void ExpectRect(HWND control, HWND reference, RECT expected, const char* what) {
    ASSERT_TRUE(control) << what;
    const RECT rect = RectIn(control, reference);
    EXPECT_EQ(rect.left, expected.left) << what;
    EXPECT_EQ(rect.top, expected.top) << what;
    EXPECT_EQ(rect.right - rect.left, expected.right) << what << " width";
    EXPECT_EQ(rect.bottom - rect.top, expected.bottom) << what << " height";
}

bool KeyExists(HKEY root, const std::string& key) {
    HKEY opened = nullptr;
    if (::RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    ::RegCloseKey(opened);
    return true;
}

const std::string kEnvironmentKey =
    "System\\CurrentControlSet\\Control\\Session Manager\\Environment";

TEST(Uninstaller, RemovesWhatTheInstallationRecordedAndLeavesThePrefixAsBefore) {
    const std::string folder = "C:\\Program Files\\Uninst Demo\\";
    const fs::path installed = folder;
    fs::create_directories(kWork);
    const std::string log = (kWork / "children.log").string();
    const std::string gate = (kWork / "children.gate").string();
    fs::remove(log);
    fs::remove(gate);
    std::error_code ignored;
    fs::remove_all(installed, ignored); // what a failed run kept
    const std::set<std::string> tempBefore = TempFiles();
    const SystemSnapshot before = TakeSystemSnapshot();

    Product product;
    product.name = "Uninst Demo";
    product.version = "1.0";
    product.installFolder = folder;
    product.group = "Uninst Demo";
    product.payload = {
        {"UninstDemo.exe", "MZ demo program"}, {"demo.ini", "[Settings]\r\nTheme=Blue\r\n"},
        {"readme.txt", "Read me first."},      {"docs/manual.txt", "The manual."},
        {"docs/Deep/notes.txt", "Notes."},     {"Data/user.db", "user data"}};
    product.tasks = {
        "{CREATESHORTCUT}|<desktop>\\Uninst Demo|<defaultinstallpath>\\UninstDemo.exe||0||"
        "<defaultinstallpath>|Demo program",
        "{CREATEINTERNETLINK}|<defaultinstallpath>\\Demo website|<programwebsite>",
        "{ADDREGKEY}|1|Software\\Uninst Test Co\\Uninst Demo",
        "{ADDREGKEY}|1|Software\\Uninst Test Co\\Uninst Demo\\Options",
        "{ADDREGVALUE}|1|Software\\Uninst Test Co\\Uninst Demo|InstallPath|"
        "<defaultinstallpath>|0",
        "{ADDREGVALUE}|1|Software\\Uninst Test Co\\Uninst Demo|Runs|0|1",
        "{ASSOCIATE}|<defaultinstallpath>\\UninstDemo.exe||Open with Demo|udmo||0|Demo document",
        "{ADDENVVAR}|UNINST_DEMO_HOME|<defaultinstallpath>",
        "{ADDINIGROUP}|<defaultinstallpath>\\demo.ini|Recent",
        "{ADDINIVALUE}|<defaultinstallpath>\\demo.ini|Settings|Language|English",
        "{CREATEFOLDER}|<defaultinstallpath>\\logs",
    };
    const std::string child = "\"" + log + "\" ";
    product.uninstallerTasks = {
        {"Before",
         Fields("{RUNPROGRAM}|" + kChildExe + "|" + child + "before \"" + folder +
                "UninstDemo.exe\"|0|0|1|1"),
         "1,1,1,1,1,1"},
        // Runs once the files are gone and holds the progress window for the test.
        {"After",
         Fields("{RUNPROGRAM}|" + kChildExe + "|" + child + "after \"" + folder +
                "UninstDemo.exe\" \"" + gate + "\"|0|1|1|1"),
         "1,1,1,1,1,1"},
    };
    product.keep = {"<DefaultInstallPath>\\DATA\\User.db"};
    const Installed setup = Install(product);
    EXPECT_EQ(setup.names.uninstallerFile, folder + "Uninst0.exe");

    // What the installation made, seen before it goes.
    const std::string demoKey = "Software\\Uninst Test Co\\Uninst Demo";
    ASSERT_TRUE(fs::exists(installed / "UninstDemo.exe"));
    ASSERT_TRUE(fs::exists(installed / "Uninst0.exe"));
    ASSERT_TRUE(fs::exists(installed / "Uninst0.dat"));
    ASSERT_TRUE(fs::exists(fs::path(setup.groupFolder) / "Uninstall.lnk"));
    ASSERT_TRUE(fs::exists(installed / "logs"));
    ASSERT_EQ(installer::RegistryReadText(HKEY_CURRENT_USER, demoKey, "InstallPath"),
              "C:\\Program Files\\Uninst Demo");
    ASSERT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\Classes\\.udmo"));
    ASSERT_FALSE(
        installer::RegistryReadText(HKEY_LOCAL_MACHINE, kEnvironmentKey, "UNINST_DEMO_HOME")
            .empty());
    ASSERT_EQ(UninstallString(setup.displayName), "\"" + folder + "Uninst0.exe\"");

    // The user keeps notes of their own in a folder of the installation.
    fixture::WriteFileBytes(installed / "docs" / "my notes.txt", "mine");

    // Entries written before the path went in quotes hold it bare, spaces and all:
    // the uninstaller still takes it.
    {
        const std::string bare = folder + "Uninst0.exe";
        HKEY entry = nullptr;
        ASSERT_EQ(
            ::RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                            (std::string(installer::kUninstallListKey) + setup.displayName).c_str(),
                            0, KEY_SET_VALUE, &entry),
            ERROR_SUCCESS);
        ::RegSetValueExA(entry, "UninstallString", 0, REG_SZ,
                         reinterpret_cast<const BYTE*>(bare.c_str()),
                         static_cast<DWORD>(bare.size() + 1));
        ::RegCloseKey(entry);
        ASSERT_EQ(UninstallString(setup.displayName), bare);
    }
    const fixture::StartedUninstaller first = StartFromTheList(setup.displayName);
    DWORD processId = 0;
    MessageBoxWindow question = WaitForUninstallerBox(L"Uninstall", processId);
    ASSERT_TRUE(question);
    EXPECT_NE(processId, first.id);
    EXPECT_EQ(ExitCode(first), 0);
    win32::Handle second = OpenProcessToWait(processId);
    EXPECT_EQ(question.text, L"Are you sure you want to uninstall Uninst Demo?");
    EXPECT_TRUE(MessageBoxShowsIcon(question, IDI_QUESTION));

    // The copy, its data and its batch file's name, claimed in the temporary folder.
    std::vector<std::string> copies = NewTempFiles(tempBefore);
    std::sort(copies.begin(), copies.end());
    ASSERT_EQ(copies.size(), 3u);
    const std::string stem = copies[0].substr(0, copies[0].size() - 4);
    EXPECT_EQ(copies, (std::vector<std::string>{stem + ".bat", stem + ".dat", stem + ".exe"}));
    EXPECT_EQ(stem.find_first_not_of("0123456789"), std::string::npos) << stem;
    EXPECT_EQ(fixture::ReadFileBytes(TempFolder() + stem + ".exe"),
              fixture::ReadFileBytes(kUninstExe));
    EXPECT_EQ(fixture::ReadFileBytes(TempFolder() + stem + ".dat"),
              fixture::ReadFileBytes(installed / "Uninst0.dat"));
    Screenshot(question.window, "uninst-question");
    PressButton(question, IDYES);

    // The progress window stays while the last program runs.
    HWND window = WaitForProgressWindow(processId);
    ASSERT_TRUE(window);
    ASSERT_TRUE(
        WaitFor([&] { return fixture::ReadFileBytes(log).find("after") != std::string::npos; }));
    EXPECT_EQ(ReadText(window), L"Uninst Demo - Uninstall");
    EXPECT_EQ(ClientSize(window).cx, 377);
    EXPECT_EQ(ClientSize(window).cy, 118);
    const LONG style = ::GetWindowLongW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_FALSE(style & WS_SYSMENU);
    ExpectRect(FindControl(window, kProgressText), window, {45, 10, 325, 33}, "text");
    ExpectRect(FindControl(window, kProgressPicture), window, {5, 10, 32, 32}, "picture");
    ExpectRect(FindControl(window, kProgressBar), window, {8, 90, 272, 15}, "progress bar");
    ExpectRect(FindControl(window, kProgressCancel), window, {289, 88, 81, 20}, "Cancel");
    EXPECT_EQ(ReadText(FindControl(window, kProgressText)),
              L"Please wait while the program is being uninstalled from your computer...");
    EXPECT_EQ(ReadText(FindControl(window, kProgressCancel)), L"Cancel");
    EXPECT_FALSE(IsEnabled(FindControl(window, kProgressCancel)));
    EXPECT_TRUE(::SendMessageW(FindControl(window, kProgressPicture), STM_GETICON, 0, 0));
    EXPECT_EQ(::SendMessageW(FindControl(window, kProgressBar), PBM_GETPOS, 0, 0), 100);
    Screenshot(window, "uninst-progress");
    fixture::WriteFileBytes(gate, "go");

    MessageBoxWindow done = WaitForMessageBox(processId, L"Information");
    ASSERT_TRUE(done);
    EXPECT_EQ(done.text, L"The program was uninstalled successfully.");
    EXPECT_TRUE(MessageBoxShowsIcon(done, IDI_INFORMATION));
    EXPECT_FALSE(::IsWindow(window));
    Screenshot(done.window, "uninst-final-message");
    PressButton(done, IDOK);
    ASSERT_TRUE(WaitForProcessEnd(second));

    // The batch file removes the copy once it has ended, then itself.
    EXPECT_TRUE(WaitFor([&] { return NewTempFiles(tempBefore).empty(); }, 30s))
        << NewTempFiles(tempBefore).size() << " files left in the temporary folder";

    // The programs ran in their places: one before the files went, one after.
    EXPECT_EQ(fixture::ReadFileBytes(log), "before present\nafter absent\n");

    // Everything recorded is gone...
    for (const char* name : {"UninstDemo.exe", "demo.ini", "readme.txt", "Demo website.url",
                             "Uninst0.exe", "Uninst0.dat", "logs", "docs/Deep"})
        EXPECT_FALSE(fs::exists(installed / name)) << name;
    EXPECT_FALSE(fs::exists(setup.groupFolder));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, demoKey));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\Uninst Test Co")); // never recorded
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\Classes\\.udmo"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\Classes\\UninstDemo.exe"));
    EXPECT_TRUE(installer::RegistryReadText(HKEY_LOCAL_MACHINE, kEnvironmentKey, "UNINST_DEMO_HOME")
                    .empty());
    EXPECT_TRUE(UninstallString(setup.displayName).empty());
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE,
                           std::string(installer::kUninstallListKey) + setup.displayName));
    // ...except the file to keep and the user's own file, with their folders.
    EXPECT_EQ(fixture::ReadFileBytes(installed / "Data" / "user.db"), "user data");
    EXPECT_EQ(fixture::ReadFileBytes(installed / "docs" / "my notes.txt"), "mine");

    // The prefix is as before, apart from those two files and the folders that hold them.
    const SystemSnapshot after = TakeSystemSnapshot();
    const std::wstring kept = Wide(folder);
    std::vector<std::wstring> unexplained;
    std::vector<std::wstring> keptEntries;
    for (const std::wstring& line : SnapshotDifferences(before.files, after.files)) {
        if (line.rfind(L"+ " + kept, 0) == 0)
            keptEntries.push_back(line.substr(2 + kept.size()));
        else
            unexplained.push_back(line);
    }
    // Adding the key Software\Uninst Test Co\Uninst Demo made its parent as well;
    // only the key itself was recorded, so the parent stays.
    for (const std::wstring& line : SnapshotDifferences(before.registry, after.registry))
        if (line != L"+ Software\\Uninst Test Co") unexplained.push_back(line);
    for (const std::wstring& line : unexplained)
        ADD_FAILURE() << "changed: " << std::string(line.begin(), line.end());
    std::sort(keptEntries.begin(), keptEntries.end());
    std::string keptList;
    for (const std::wstring& entry : keptEntries)
        keptList += std::string(entry.begin(), entry.end()) + "\n";
    ASSERT_EQ(keptEntries.size(), 5u) << keptList;
    EXPECT_EQ(keptEntries[0], L""); // the install folder itself
    EXPECT_EQ(keptEntries[1], L"Data\\");
    EXPECT_EQ(keptEntries[2].rfind(L"Data\\user.db ", 0), 0u);
    EXPECT_EQ(keptEntries[3], L"docs\\");
    EXPECT_EQ(keptEntries[4].rfind(L"docs\\my notes.txt ", 0), 0u);

    fs::remove_all(installed);
    fs::remove(log);
    fs::remove(gate);
}

TEST(Uninstaller, TwoInstallationsInOneFolderEachUndoOnlyTheirOwn) {
    const std::string folder = "C:\\Two Demos\\";
    const fs::path installed = folder;
    std::error_code ignored;
    fs::remove_all(installed, ignored); // what a failed run left
    const std::set<std::string> tempBefore = TempFiles();
    const SystemSnapshot before = TakeSystemSnapshot();

    Product a;
    a.name = "Demo A";
    a.version = "1.0";
    a.installFolder = folder;
    a.payload = {{"a.txt", "A"}, {"shared/a.dat", "A data"}};
    a.tasks = {"{ADDREGKEY}|1|Software\\Uninst Test A"};
    const Installed first = Install(a);

    Product b;
    b.name = "Demo B";
    b.version = "";
    b.installFolder = folder;
    b.payload = {{"b.txt", "B"}, {"shared/b.dat", "B data"}};
    b.tasks = {"{ADDREGKEY}|1|Software\\Uninst Test B"};
    b.reboot = true;
    const Installed second = Install(b);

    EXPECT_EQ(first.names.uninstallerFile, folder + "Uninst0.exe");
    EXPECT_EQ(second.names.uninstallerFile, folder + "Uninst1.exe");
    EXPECT_EQ(second.displayName, "Demo B");

    // Answered No, nothing but the temporary copies goes.
    {
        const fixture::StartedUninstaller started = StartFromTheList("Demo B");
        DWORD processId = 0;
        MessageBoxWindow question = WaitForUninstallerBox(L"Uninstall", processId);
        ASSERT_TRUE(question);
        EXPECT_EQ(question.text, L"Are you sure you want to uninstall Demo B?");
        win32::Handle process = OpenProcessToWait(processId);
        PressButton(question, IDNO);
        ASSERT_TRUE(WaitForProcessEnd(process));
        EXPECT_TRUE(WaitFor([&] { return NewTempFiles(tempBefore).empty(); }, 30s));
        for (const char* name : {"a.txt", "b.txt", "shared/a.dat", "shared/b.dat", "Uninst0.exe",
                                 "Uninst0.dat", "Uninst1.exe", "Uninst1.dat"})
            EXPECT_TRUE(fs::exists(installed / name)) << name;
        EXPECT_FALSE(UninstallString("Demo B").empty());
    }

    // B's uninstaller undoes B alone; its restart question answered No ends it
    // without the final message.
    {
        const fixture::StartedUninstaller started = StartFromTheList("Demo B");
        DWORD processId = 0;
        MessageBoxWindow question = WaitForUninstallerBox(L"Uninstall", processId);
        ASSERT_TRUE(question);
        win32::Handle process = OpenProcessToWait(processId);
        PressButton(question, IDYES);
        MessageBoxWindow restart = WaitForMessageBox(processId, L"Reboot?");
        ASSERT_TRUE(restart);
        EXPECT_EQ(restart.text,
                  L"In order to finish the uninstallation your computer must be restarted. "
                  L"Please save all your work and press 'Yes' to reboot now or press 'No' if you "
                  L"plan to manually reboot later.");
        EXPECT_TRUE(MessageBoxShowsIcon(restart, IDI_QUESTION));
        Screenshot(restart.window, "uninst-restart-question");
        PressButton(restart, IDNO);
        ASSERT_TRUE(WaitForProcessEnd(process));
        EXPECT_TRUE(WaitFor([&] { return NewTempFiles(tempBefore).empty(); }, 30s));
        for (const char* name : {"b.txt", "shared/b.dat", "Uninst1.exe", "Uninst1.dat"})
            EXPECT_FALSE(fs::exists(installed / name)) << name;
        for (const char* name : {"a.txt", "shared/a.dat", "Uninst0.exe", "Uninst0.dat"})
            EXPECT_TRUE(fs::exists(installed / name)) << name;
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\Uninst Test B"));
        EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\Uninst Test A"));
        EXPECT_TRUE(UninstallString("Demo B").empty());
        EXPECT_EQ(UninstallString("Demo A 1.0"), "\"" + folder + "Uninst0.exe\"");
    }

    // A's uninstaller then takes the rest, the folder A made included.
    {
        const fixture::StartedUninstaller started = StartFromTheList("Demo A 1.0");
        DWORD processId = 0;
        MessageBoxWindow question = WaitForUninstallerBox(L"Uninstall", processId);
        ASSERT_TRUE(question);
        EXPECT_EQ(question.text, L"Are you sure you want to uninstall Demo A?");
        win32::Handle process = OpenProcessToWait(processId);
        PressButton(question, IDYES);
        MessageBoxWindow done = WaitForMessageBox(processId, L"Information");
        ASSERT_TRUE(done);
        PressButton(done, IDOK);
        ASSERT_TRUE(WaitForProcessEnd(process));
        EXPECT_TRUE(WaitFor([&] { return NewTempFiles(tempBefore).empty(); }, 30s));
    }
    EXPECT_FALSE(fs::exists(installed));
    const SystemSnapshot after = TakeSystemSnapshot();
    for (const std::wstring& line : SnapshotDifferences(before.files, after.files))
        ADD_FAILURE() << "changed: " << std::string(line.begin(), line.end());
    for (const std::wstring& line : SnapshotDifferences(before.registry, after.registry))
        ADD_FAILURE() << "changed: " << std::string(line.begin(), line.end());
    fs::remove_all(installed, ignored);
}

TEST(Uninstaller, WithoutItsDataFileSaysSoAndTouchesNothing) {
    const fs::path folder = kWork / "no-data";
    fs::create_directories(folder);
    const fs::path program = folder / "Uninst0.exe";
    fs::copy_file(kUninstExe, program, fs::copy_options::overwrite_existing);
    fs::remove(folder / "Uninst0.dat");
    const std::set<std::string> tempBefore = TempFiles();

    Program started = Program::Start(program.wstring());
    MessageBoxWindow box = WaitForMessageBox(started.id(), L"Error");
    ASSERT_TRUE(box);
    const std::wstring expected =
        L"Error reading uninstallation script.\r\n\r\n" + (folder / "Uninst0.dat").wstring();
    std::wstring shown = box.text;
    std::replace(shown.begin(), shown.end(), L'/', L'\\');
    std::wstring wanted = expected;
    std::replace(wanted.begin(), wanted.end(), L'/', L'\\');
    // A message box's static text may show the line break as CR LF or LF alone.
    shown.erase(std::remove(shown.begin(), shown.end(), L'\r'), shown.end());
    wanted.erase(std::remove(wanted.begin(), wanted.end(), L'\r'), wanted.end());
    EXPECT_EQ(shown, wanted);
    EXPECT_TRUE(MessageBoxShowsIcon(box, IDI_ERROR));
    PressButton(box, IDOK);
    EXPECT_EQ(started.WaitForExit(), 1603) << "nothing could be removed";
    EXPECT_TRUE(NewTempFiles(tempBefore).empty());
    EXPECT_TRUE(fs::exists(program));

    // Any parameter other than the second stage's and the switches ends the program
    // at once, as an invalid command line.
    Program other = Program::Start(program.wstring(), L"/S");
    EXPECT_EQ(other.WaitForExit(), 1639);
    fs::remove_all(folder);
}

// The progress window at 96 to 192 dpi: its 96-dpi self scaled, its text whole.
TEST(Uninstaller, ProgressWindowScalesWithTheDisplay) {
    const std::string folder = "C:\\Program Files\\Uninst Scale\\";
    fs::create_directories(kWork);
    const std::string log = (kWork / "scale.log").string();
    const std::string gate = (kWork / "scale.gate").string();
    std::vector<ControlPlace> at96;
    for (int dpi : {96, 120, 144, 192}) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        fs::remove(log);
        fs::remove(gate);
        Product product;
        product.name = "Uninst Scale";
        product.version = "1.0";
        product.installFolder = folder;
        product.payload = {{"readme.txt", "Read me."}};
        // Holds the progress window open until the test has looked at it.
        product.uninstallerTasks = {
            {"After",
             Fields("{RUNPROGRAM}|" + kChildExe + "|\"" + log + "\" after \"" + folder +
                    "readme.txt\" \"" + gate + "\"|0|1|1|1"),
             "1,1,1,1,1,1"}};
        const Installed setup = Install(product);

        DisplayDpiSetting setting(dpi);
        const fixture::StartedUninstaller first = StartFromTheList(setup.displayName);
        DWORD processId = 0;
        MessageBoxWindow question = WaitForUninstallerBox(L"Uninstall", processId);
        ASSERT_TRUE(question);
        win32::Handle second = OpenProcessToWait(processId);
        PressButton(question, IDYES);
        HWND window = WaitForProgressWindow(processId);
        ASSERT_TRUE(window);
        ASSERT_TRUE(WaitFor(
            [&] { return fixture::ReadFileBytes(log).find("after") != std::string::npos; }));
        EXPECT_EQ(ClientSize(window).cx, ::MulDiv(377, dpi, 96));
        EXPECT_EQ(ClientSize(window).cy, ::MulDiv(118, dpi, 96));
        const std::vector<ControlPlace> places = ControlPlaces(window);
        if (dpi == 96) at96 = places;
        std::string differences;
        for (const std::string& line : CompareScaled(at96, places, dpi))
            differences += line + "\n";
        for (const std::string& line : CutTexts(window, dpi, {L"Tahoma", 8}))
            differences += line + "\n";
        EXPECT_EQ(differences, "");
        if (dpi != 96) {
            std::string name = "uninst-progress-";
            name += std::to_string(dpi);
            Screenshot(window, name + "dpi");
        }
        fixture::WriteFileBytes(gate, "go");
        MessageBoxWindow done = WaitForMessageBox(processId, L"Information");
        ASSERT_TRUE(done);
        PressButton(done, IDOK);
        ASSERT_TRUE(WaitForProcessEnd(second));
    }
    fs::remove(log);
    fs::remove(gate);
}

} // namespace
