#include "installer/setup/task_operations.h"

#include "installer/common/path_variables.h"
#include "installer/common/register_library.h"
#include "installer/common/registry_win.h"
#include "installer/common/windows_path_system.h"
#include "installer/setup/tasks.h"
#include "installer/setup/uninstall_records.h"
#include "win32/com.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shlobj.h>
#include <shlwapi.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace installer {
namespace {

std::string TempFolder() {
    char buffer[MAX_PATH] = {};
    ::GetTempPathA(sizeof buffer, buffer);
    return buffer;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool FileExists(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

struct LinkReadBack {
    std::string path, arguments, workingFolder, description, iconFile;
    int iconIndex = -1;
    int show = -1;
};

// Reads a saved link back the way the shell does, through its file interface.
LinkReadBack ReadLink(const std::string& file) {
    LinkReadBack result;
    const win32::ComScope com;
    win32::ComPtr<IShellLinkA> link;
    win32::ComPtr<IPersistFile> persist;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                  link.put())) ||
        FAILED(link->QueryInterface(IID_IPersistFile, persist.put())))
        return result;
    wchar_t wide[MAX_PATH] = {};
    ::MultiByteToWideChar(CP_ACP, 0, file.c_str(), -1, wide, MAX_PATH);
    if (FAILED(persist->Load(wide, STGM_READ))) return result;
    char text[MAX_PATH] = {};
    link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH);
    result.path = text;
    link->GetArguments(text, MAX_PATH);
    result.arguments = text;
    link->GetWorkingDirectory(text, MAX_PATH);
    result.workingFolder = text;
    link->GetDescription(text, MAX_PATH);
    result.description = text;
    link->GetIconLocation(text, MAX_PATH, &result.iconIndex);
    result.iconFile = text;
    link->GetShowCmd(&result.show);
    return result;
}

class TaskOperations : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = TempFolder() + "engine-task-test\\";
        ::SHCreateDirectoryExA(nullptr, folder_.c_str(), nullptr);
        ResetUninstallRecords();
        UsePathSystem(&WindowsPathSystem());
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        UsePathSystem(nullptr);
        ResetUninstallRecords();
    }

    std::string folder_;
};

TEST_F(TaskOperations, ShellLinkReadsBackWithEveryField) {
    ShellLinkRequest request;
    request.target = "C:\\windows\\notepad.exe";
    request.file = folder_ + "Demo.lnk";
    request.arguments = "-x \"a b\"";
    request.description = "Start the demo";
    request.workingFolder = "C:\\windows";
    request.iconFile = "C:\\windows\\system32\\shell32.dll";
    request.iconIndex = 3;
    ::CloseHandle(::CreateFileA(request.file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                nullptr)); // an old file of that name is replaced
    ASSERT_EQ(CreateShellLink(request), 1);
    const LinkReadBack link = ReadLink(request.file);
    EXPECT_EQ(link.path, request.target);
    EXPECT_EQ(link.arguments, request.arguments);
    EXPECT_EQ(link.workingFolder, request.workingFolder);
    EXPECT_EQ(link.description, request.description);
    EXPECT_EQ(link.iconFile, request.iconFile);
    EXPECT_EQ(link.iconIndex, 3);
    EXPECT_EQ(link.show, SW_SHOWNORMAL);

    request.file = folder_ + "missing\\Demo.lnk";
    EXPECT_EQ(CreateShellLink(request), 0);
    EXPECT_FALSE(FileExists(request.file));
}

TEST_F(TaskOperations, InternetShortcutIsTwoLines) {
    const std::string file = folder_ + "Site.url";
    ASSERT_EQ(CreateInternetShortcut("http://example.test/a?b=1", file), 1);
    EXPECT_EQ(ReadAll(file), "[InternetShortcut]\r\nURL=http://example.test/a?b=1\r\n");
    EXPECT_EQ(CreateInternetShortcut("http://example.test/", folder_ + "no\\Site.url"), 0);
}

TEST_F(TaskOperations, TaskLinesChangeRegistryIniAndFoldersAndRecordIt) {
    const std::string key = "Software\\InstallerEngineTests";
    ::SHDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
    const std::string ini = folder_ + "demo.ini";
    const std::string lines[] = {
        "{ADDREGKEY}\x01"
        "1\x01" +
            key,
        "{ADDREGVALUE}\x01"
        "1\x01" +
            key + "\x01Path\x01" + folder_ +
            "\x01"
            "0",
        "{ADDREGVALUE}\x01"
        "1\x01" +
            key +
            "\x01"
            "Count\x01"
            "42\x01"
            "1",
        "{ADDREGVALUE}\x01"
        "1\x01" +
            key +
            "\\Missing\x01X\x01y\x01"
            "0",
        "{ADDINIVALUE}\x01" + ini +
            "\x01Old\x01Stale\x01"
            "1",
        "{ADDINIGROUP}\x01" + ini + "\x01Old",
        "{ADDINIVALUE}\x01" + ini +
            "\x01Options\x01Size\x01"
            "640",
        "{CREATEFOLDER}\x01" + folder_ + "Data",
        "{CREATESHORTCUT}\x01" + folder_ +
            "Data\\Demo\x01"
            "C:\\windows\\notepad.exe",
        "{CREATEINTERNETLINK}\x01" + folder_ + "Data\\Site\x01http://example.test/",
    };
    for (const auto& line : lines)
        RunTask("1,1,1,1,1,1", line, 1, {}, WindowsTaskSystem());

    EXPECT_EQ(RegistryReadText(HKEY_CURRENT_USER, key, "Path"), folder_);
    EXPECT_EQ(RegistryReadText(HKEY_CURRENT_USER, key, "Count"), "42");
    EXPECT_FALSE(RegistryValueExists(HKEY_CURRENT_USER, key + "\\Missing", "X"));
    char value[64] = {};
    ::GetPrivateProfileStringA("Options", "Size", "", value, sizeof value, ini.c_str());
    EXPECT_STREQ(value, "640");
    ::GetPrivateProfileStringA("Old", "Stale", "gone", value, sizeof value, ini.c_str());
    EXPECT_STREQ(value, "gone");
    EXPECT_EQ(ReadLink(folder_ + "Data\\Demo.lnk").path, "C:\\windows\\notepad.exe");
    EXPECT_TRUE(FileExists(folder_ + "Data\\Site.url"));

    std::string records;
    for (const auto& record : UninstallRecords())
        records += record.line.substr(0, record.line.find('\x01')) + " ";
    EXPECT_EQ(records, "{DELREGKEY} {DELREGVALUE} {DELREGVALUE} {REMOVEINIVALUE} {REMOVEINIGROUP} "
                       "{REMOVEINIVALUE} {DELETEDIRECTORY} {DELETEFILE} {DELETEFILE} ");
    ::SHDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
}

TEST_F(TaskOperations, AssociationUnderTheCurrentUsersClasses) {
    const std::string classes = "Software\\Classes\\";
    ::SHDeleteKeyA(HKEY_CURRENT_USER, (classes + ".enginetest").c_str());
    ::SHDeleteKeyA(HKEY_CURRENT_USER, (classes + "EngineDemo.exe").c_str());
    RunTask("1,1,1,1,1,1",
            "{ASSOCIATE}\x01"
            "C:\\Apps\\EngineDemo.exe\x01\x01open\x01"
            "enginetest\x01\x01"
            "0"
            "\x01"
            "Engine demo file",
            1, {}, WindowsTaskSystem());
    EXPECT_EQ(RegistryReadText(HKEY_CURRENT_USER, classes + ".enginetest", ""), "EngineDemo.exe");
    EXPECT_EQ(RegistryReadText(HKEY_CURRENT_USER, classes + "EngineDemo.exe", ""),
              "Engine demo file");
    EXPECT_EQ(RegistryReadText(HKEY_CURRENT_USER, classes + "EngineDemo.exe\\DefaultIcon", ""),
              "C:\\Apps\\EngineDemo.exe");
    EXPECT_EQ(
        RegistryReadText(HKEY_CURRENT_USER, classes + "EngineDemo.exe\\shell\\open\\command", ""),
        "\"C:\\Apps\\EngineDemo.exe\" %1");
    // The caption equals the verb: no caption value.
    EXPECT_FALSE(
        RegistryValueExists(HKEY_CURRENT_USER, classes + "EngineDemo.exe\\shell\\open", ""));

    // Program and parameters are trimmed for the command.
    AssociateFileType({"enginetest", "", " C:\\Apps\\EngineDemo.exe ", "", "EngineDemo.exe",
                       "Open with Demo", "open", " -view "});
    EXPECT_EQ(RegistryReadText(HKEY_CURRENT_USER, classes + "EngineDemo.exe\\shell\\open", ""),
              "Open with Demo");
    EXPECT_EQ(
        RegistryReadText(HKEY_CURRENT_USER, classes + "EngineDemo.exe\\shell\\open\\command", ""),
        "\"C:\\Apps\\EngineDemo.exe\" -view");
    ::SHDeleteKeyA(HKEY_CURRENT_USER, (classes + ".enginetest").c_str());
    ::SHDeleteKeyA(HKEY_CURRENT_USER, (classes + "EngineDemo.exe").c_str());
}

TEST_F(TaskOperations, EnvironmentVariableInTheMachineEnvironment) {
    const char* key = "System\\CurrentControlSet\\Control\\Session Manager\\Environment";
    EXPECT_EQ(AddEnvironmentVariable("ENGINE_TEST_HOME", "C:\\Apps\\Demo"), 1);
    EXPECT_EQ(RegistryReadText(HKEY_LOCAL_MACHINE, key, "ENGINE_TEST_HOME"), "C:\\Apps\\Demo");
    EXPECT_EQ(AddEnvironmentVariable("", "x"), 0);
    ::SHDeleteValueA(HKEY_LOCAL_MACHINE, key, "ENGINE_TEST_HOME");
}

TEST_F(TaskOperations, FontIsLoadedCopiedAndRegistered) {
    // The prefix's Tahoma under a name of our own. (Some of Wine's own .ttf files are
    // bitmap fonts that AddFontResource refuses, so not just any .ttf will do.)
    const std::string fonts = ExpandPathVariables("<windows>") + "\\Fonts\\";
    const std::string source = folder_ + "enginetest.ttf";
    ASSERT_TRUE(::CopyFileA((fonts + "tahoma.ttf").c_str(), source.c_str(), FALSE));

    const char* key = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
    EXPECT_EQ(InstallFont(source, "Engine Test (TrueType)"), 1);
    EXPECT_TRUE(FileExists(fonts + "enginetest.ttf"));
    EXPECT_EQ(RegistryReadText(HKEY_LOCAL_MACHINE, key, "Engine Test (TrueType)"),
              "enginetest.ttf");
    EXPECT_EQ(InstallFont(folder_ + "missing.ttf", "Missing"), 0);

    ::RemoveFontResourceA(source.c_str());
    ::DeleteFileA((fonts + "enginetest.ttf").c_str());
    ::SHDeleteValueA(HKEY_LOCAL_MACHINE, key, "Engine Test (TrueType)");
}

TEST_F(TaskOperations, LibraryRegistrationReportsTheProgramsExitCode) {
    const std::string notALibrary = folder_ + "not-a-library.dll";
    std::ofstream(notALibrary) << "plain text";
    EXPECT_EQ(RegisterLibrary(notALibrary, 1), 0);
    EXPECT_EQ(RegisterLibrary(folder_ + "missing.dll", 0), 0);
}

} // namespace
} // namespace installer
