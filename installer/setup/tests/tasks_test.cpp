#include "installer/setup/tasks.h"

#include "installer/common/path_variables.h"
#include "installer/common/tests/fake_path_system.h"
#include "installer/setup/tests/record_lines.h"
#include "installer/setup/uninstall_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace installer {
namespace {

// Records every call as one line; answers with the configured result.
class RecordingTaskSystem final : public TaskSystem {
public:
    int versionCode = 60;
    int result = 1;
    std::vector<std::string> calls;

    int VersionCode() override { return versionCode; }
    void StartProgram(const std::string& path, const std::string& parameters, int mode, int hidden,
                      int wait) override {
        Call("start " + path + " " + parameters + " " + std::to_string(mode) +
             std::to_string(hidden) + std::to_string(wait));
    }
    int CreateRegistryKey(int root, const std::string& path) override {
        return Call("key " + std::to_string(root) + " " + path);
    }
    int SetRegistryValue(int root, const std::string& path, const std::string& name,
                         const std::string& data, int type) override {
        return Call("value " + std::to_string(root) + " " + path + " " + name + "=" + data +
                    " type " + std::to_string(type));
    }
    int CreateShellLink(const ShellLinkRequest& l) override {
        return Call("link " + l.file + " -> " + l.target + " [" + l.arguments + "] in " +
                    l.workingFolder + " '" + l.description + "' icon " + l.iconFile + "," +
                    std::to_string(l.iconIndex) + " show " + std::to_string(l.showCommand));
    }
    int CreateInternetShortcut(const std::string& address, const std::string& file) override {
        return Call("url " + file + " -> " + address);
    }
    void AssociateFileType(const FileAssociation& a) override {
        Call("associate ." + a.extension + " '" + a.description + "' " + a.program + " icon " +
             a.icon + " type " + a.typeName + " '" + a.caption + "' " + a.verb + " [" +
             a.parameters + "]");
    }
    int RegisterLibrary(const std::string& file, int registerIt) override {
        return Call("register " + file + " " + std::to_string(registerIt));
    }
    int AddEnvironmentVariable(const std::string& name, const std::string& value) override {
        return Call("env " + name + "=" + value);
    }
    int InstallFont(const std::string& file, const std::string& name) override {
        return Call("font " + file + " " + name);
    }
    int WriteIniSection(const std::string& file, const std::string& section) override {
        return Call("inisection " + file + " [" + section + "]");
    }
    int WriteIniValue(const std::string& file, const std::string& section, const std::string& key,
                      const std::string& value) override {
        return Call("inivalue " + file + " [" + section + "] " + key + "=" + value);
    }
    void CreateFolder(const std::string& path) override { Call("folder " + path); }

private:
    int Call(std::string text) {
        calls.push_back(std::move(text));
        return result;
    }
};

std::string Line(std::string text) {
    for (char& c : text)
        if (c == '|') c = '\x01';
    return text;
}

using test_support::RecordLines;

class Tasks : public ::testing::Test {
protected:
    void SetUp() override {
        ResetUninstallRecords();
        UsePathSystem(&machine_);
        PathProgramValues() = {};
        PathProgramValues().programName = "Demo";
        PathProgramValues().installPath = "C:\\Apps\\Demo\\";
    }
    void TearDown() override {
        UsePathSystem(nullptr);
        PathProgramValues() = {};
        ResetUninstallRecords();
    }
    void Run(const std::string& command, int pass = 1, const char* flags = "1,1,1,1,1,1") {
        RunTask(flags, Line(command), pass, choices, system);
    }

    test_support::FakePathSystem machine_ = test_support::FakePathSystem::WindowsXP();
    RecordingTaskSystem system;
    ShortcutChoices choices;
};

TEST_F(Tasks, SystemFlagsAndCommandWordDecideWhetherATaskRuns) {
    Run("{CREATEFOLDER}|C:\\a", 1, "");
    Run("{CREATEFOLDER}|C:\\b", 1, "1,1,1,1,0,1");
    Run("{createfolder}|C:\\c");
    Run("{NOSUCHTASK}|C:\\d");
    Run("");
    EXPECT_TRUE(system.calls.empty());
    system.versionCode = 65; // Server 2003 runs whatever the flags say
    Run("{CREATEFOLDER}|C:\\e", 1, "");
    system.versionCode = 70;
    Run("{CREATEFOLDER}|C:\\f", 1, "1,1,1,1,0,1");
    EXPECT_EQ(system.calls, (std::vector<std::string>{"folder C:\\e", "folder C:\\f"}));
}

TEST_F(Tasks, RunProgramRunsOnlyInItsPass) {
    const std::string before = "{RUNPROGRAM}|<DefaultInstallPath>\\pre.exe|/q|0|0|1|1";
    const std::string after = "{RUNPROGRAM}|<DefaultInstallPath>\\post.exe||1|1|0|0";
    const std::string never = "{RUNPROGRAM}|C:\\never.exe||0|2|0|0";
    for (int pass : {0, 1})
        for (const auto& command : {before, after, never})
            Run(command, pass);
    EXPECT_EQ(system.calls, (std::vector<std::string>{"start C:\\Apps\\Demo\\pre.exe /q 011",
                                                      "start C:\\Apps\\Demo\\post.exe  100"}));
    EXPECT_TRUE(RecordLines().empty());
    // Pass 0 carries out nothing else.
    Run("{CREATEFOLDER}|C:\\x", 0);
    EXPECT_EQ(system.calls.size(), 2u);
}

TEST_F(Tasks, EachCommandLeavesItsRecord) {
    Run("{ADDREGKEY}|2|Software\\<ProgramName>");
    Run("{ADDREGVALUE}|$2|Software\\Demo|Path|<DefaultInstallPath>|0");
    Run("{ADDREGVALUE}|1|Software\\Demo|Count|%101|1");
    Run("{ADDREGVALUE}|1|Software\\Demo|Odd|x|2");
    Run("{CREATEINTERNETLINK}|C:\\Menu\\Site|http://example.test/");
    Run("{CREATEINTERNETLINK}|C:\\Menu\\Other.URL|http://example.test/o");
    Run("{ASSOCIATE}|<DefaultInstallPath>\\Demo.exe||open|dmo||0|Demo file");
    Run("{REGISTERDLL}|C:\\Apps\\Demo\\x.dll");
    Run("{ADDENVVAR}|DEMO_HOME|<DefaultInstallPath>");
    Run("{INSTALLFONT}|C:\\Apps\\Demo\\demo.ttf|Demo Sans (TrueType)");
    Run("{ADDINIGROUP}|C:\\Apps\\Demo\\demo.ini|Options");
    Run("{ADDINIVALUE}|C:\\Apps\\Demo\\demo.ini|Options|Size|640");
    Run("{CREATEFOLDER}|<DefaultInstallPath>\\Data");

    EXPECT_EQ(
        system.calls,
        (std::vector<std::string>{
            "key 2 Software\\Demo",
            "value 2 Software\\Demo Path=C:\\Apps\\Demo type 1",
            "value 1 Software\\Demo Count=%101 type 4",
            "value 1 Software\\Demo Odd=x type 0",
            "url C:\\Menu\\Site.url -> http://example.test/",
            "url C:\\Menu\\Other.URL -> http://example.test/o",
            "associate .dmo 'Demo file' C:\\Apps\\Demo\\Demo.exe icon C:\\Apps\\Demo\\Demo.exe "
            "type Demo.exe 'open' open []",
            "register C:\\Apps\\Demo\\x.dll 1",
            "env DEMO_HOME=C:\\Apps\\Demo",
            "font C:\\Apps\\Demo\\demo.ttf Demo Sans (TrueType)",
            "inisection C:\\Apps\\Demo\\demo.ini [Options]",
            "inivalue C:\\Apps\\Demo\\demo.ini [Options] Size=640",
            "folder C:\\Apps\\Demo\\Data",
        }));
    EXPECT_EQ(RecordLines(), (std::vector<std::string>{
                                 "{DELREGKEY}|2|Software\\Demo",
                                 "{DELREGVALUE}|2|Software\\Demo|Path|C:\\Apps\\Demo|0",
                                 "{DELREGVALUE}|1|Software\\Demo|Count|%101|1",
                                 "{DELREGVALUE}|1|Software\\Demo|Odd|x|2",
                                 "{DELETEFILE}|C:\\Menu\\Site.url",
                                 "{DELETEFILE}|C:\\Menu\\Other.URL",
                                 "{UNASSOCIATE}|C:\\Apps\\Demo\\Demo.exe|dmo",
                                 "{UNREGISTERDLL}|C:\\Apps\\Demo\\x.dll",
                                 "{REMOVEENVVAR}|DEMO_HOME|C:\\Apps\\Demo",
                                 "{INSTALLFONT}|C:\\Apps\\Demo\\demo.ttf|Demo Sans (TrueType)",
                                 "{REMOVEINIGROUP}|C:\\Apps\\Demo\\demo.ini|Options",
                                 "{REMOVEINIVALUE}|C:\\Apps\\Demo\\demo.ini|Options|Size",
                                 "{DELETEDIRECTORY}|C:\\Apps\\Demo\\Data",
                             }));
    EXPECT_EQ(UninstallRecords().front().sequence, "1");
    EXPECT_EQ(UninstallRecords().back().sequence, "13");
}

TEST_F(Tasks, FailuresRecordNothingExceptAssociationAndFolder) {
    system.result = 0;
    Run("{ADDREGKEY}|2|Software\\Demo");
    Run("{ADDREGVALUE}|2|Software\\Missing|Path|x|0");
    Run("{CREATESHORTCUT}|C:\\Nowhere\\Demo|C:\\Apps\\Demo\\Demo.exe");
    Run("{REGISTERDLL}|C:\\x.dll");
    Run("{ADDENVVAR}|A|b");
    Run("{INSTALLFONT}|C:\\f.ttf|F");
    Run("{ADDINIVALUE}|C:\\d.ini|S|K|V");
    Run("{ASSOCIATE}|C:\\Apps\\Demo.exe|-open \"%1\"|Open with Demo|dmo|C:\\i.ico|3|");
    Run("{CREATEFOLDER}|C:\\Apps\\Demo");
    EXPECT_EQ(RecordLines(), (std::vector<std::string>{"{UNASSOCIATE}|C:\\Apps\\Demo.exe|dmo",
                                                       "{DELETEDIRECTORY}|C:\\Apps\\Demo"}));
    EXPECT_EQ(system.calls[7], "associate .dmo '' C:\\Apps\\Demo.exe icon C:\\i.ico type Demo.exe "
                               "'Open with Demo' open [-open \"%1\"]");
}

TEST_F(Tasks, RequiredFieldsMissingDoNothing) {
    for (const char* command :
         {"{ADDREGKEY}|2|", "{ADDREGVALUE}|2|Software\\Demo||x|0", "{ADDREGVALUE}|2||Name|x|0",
          "{ASSOCIATE}|||open|dmo", "{ASSOCIATE}|C:\\Demo.exe||open|", "{REGISTERDLL}|",
          "{ADDENVVAR}|NAME|", "{ADDENVVAR}||value", "{INSTALLFONT}|C:\\f.ttf|",
          "{ADDINIGROUP}|C:\\d.ini|", "{ADDINIVALUE}|C:\\d.ini|S|", "{CREATEFOLDER}|",
          "{RUNPROGRAM}||x|0|1|0|0"})
        Run(command);
    EXPECT_TRUE(system.calls.empty());
    EXPECT_TRUE(RecordLines().empty());
}

TEST_F(Tasks, ShortcutsFollowTheDesktopAndQuickLaunchBoxes) {
    const std::string desktop = "{CREATESHORTCUT}|<desktop>\\Demo|<DefaultInstallPath>\\Demo.exe";
    const std::string quick = "{CREATESHORTCUT}|<QuickLaunch>\\Demo.LNK|C:\\Apps\\Demo\\Demo.exe|"
                              "C:\\Apps\\Demo\\icon.ico|2|-x|C:\\Apps\\Demo|Start Demo";
    const std::string menu = "{CREATESHORTCUT}|C:\\Menu\\Demo|C:\\Apps\\Demo\\Demo.exe";

    choices = {false, false};
    for (const auto& command : {desktop, quick, menu})
        Run(command);
    ASSERT_EQ(system.calls.size(), 1u);
    EXPECT_EQ(system.calls[0], "link C:\\Menu\\Demo.lnk -> C:\\Apps\\Demo\\Demo.exe [] in  '' "
                               "icon C:\\Apps\\Demo\\Demo.exe,0 show 1");

    system.calls.clear();
    choices = {true, false};
    Run(desktop);
    Run(quick);
    choices = {false, true};
    Run(desktop);
    Run(quick);
    const std::string desktopFolder = "C:\\Documents and Settings\\ann\\Desktop";
    const std::string quickFolder = "C:\\Documents and Settings\\ann\\Application "
                                    "Data\\Microsoft\\Internet Explorer\\Quick Launch";
    EXPECT_EQ(system.calls,
              (std::vector<std::string>{
                  "link " + desktopFolder +
                      "\\Demo.lnk -> C:\\Apps\\Demo\\Demo.exe [] in  '' icon "
                      "C:\\Apps\\Demo\\Demo.exe,0 show 1",
                  "link " + quickFolder +
                      "\\Demo.LNK -> C:\\Apps\\Demo\\Demo.exe [-x] in C:\\Apps\\Demo 'Start "
                      "Demo' icon C:\\Apps\\Demo\\icon.ico,2 show 1",
              }));
    EXPECT_EQ(RecordLines(),
              (std::vector<std::string>{"{DELETEFILE}|C:\\Menu\\Demo.lnk",
                                        "{DELETEFILE}|" + desktopFolder + "\\Demo.lnk",
                                        "{DELETEFILE}|" + quickFolder + "\\Demo.LNK"}));
}

TEST_F(Tasks, ShortcutPlacementIgnoresLetterCase) {
    EXPECT_FALSE(ShortcutWanted("c:\\documents AND settings\\ANN\\desktop\\x.lnk", {}));
    // The test is a plain prefix: a sibling folder whose name starts alike counts too.
    EXPECT_FALSE(ShortcutWanted("C:\\Documents and Settings\\ann\\Desktop2\\x.lnk", {}));
    EXPECT_TRUE(ShortcutWanted("D:\\Desktop\\x.lnk", {}));
    EXPECT_EQ(WithExtension("a", ".lnk"), "a.lnk");
    EXPECT_EQ(WithExtension("a.Lnk", ".lnk"), "a.Lnk");
    EXPECT_EQ(WithExtension("lnk", ".lnk"), "lnk.lnk");
    EXPECT_EQ(WithExtension("", ".url"), ".url");
}

} // namespace
} // namespace installer
