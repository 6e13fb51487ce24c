#include "installer/uninst/undo.h"

#include "installer/common/path_variables.h"
#include "installer/common/tests/fake_path_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace installer {
namespace {

class RecordingUndoSystem final : public UndoSystem {
public:
    int versionCode = 60;
    std::vector<std::string> calls;

    int VersionCode() override { return versionCode; }
    void DeleteRegistryKey(int root, const std::string& path) override {
        calls.push_back("delkey " + std::to_string(root) + " " + path);
    }
    void DeleteRegistryValue(int root, const std::string& path, const std::string& name) override {
        calls.push_back("delvalue " + std::to_string(root) + " " + path + " " + name);
    }
    void RemoveAssociation(const std::string& extension, const std::string& typeName) override {
        calls.push_back("unassociate " + extension + " " + typeName);
    }
    void UnregisterLibrary(const std::string& file) override {
        calls.push_back("unregister " + file);
    }
    void RemoveEnvironmentVariable(const std::string& name) override {
        calls.push_back("unenv " + name);
    }
    void DeleteIniSection(const std::string& file, const std::string& section) override {
        calls.push_back("delsection " + file + " " + section);
    }
    void DeleteIniValue(const std::string& file, const std::string& section,
                        const std::string& key) override {
        calls.push_back("delinivalue " + file + " " + section + " " + key);
    }
    void StartProgram(const std::string& path, const std::string& parameters, int mode, int hidden,
                      int wait) override {
        calls.push_back("start " + path + " [" + parameters + "] " + std::to_string(mode) +
                        std::to_string(hidden) + std::to_string(wait));
    }
    void OpenWebAddress(const std::string& address) override { calls.push_back("web " + address); }
    void RemoveFile(const std::string& path) override { calls.push_back("delete " + path); }
    void RemoveFolder(const std::string& path) override { calls.push_back("rmdir " + path); }
    void SetCurrentFolder(const std::string& path) override { calls.push_back("cd " + path); }
    void ProcessEvents() override {}
};

std::string Line(std::string text) {
    for (char& c : text)
        if (c == '|')
            c = '\x01';
        else if (c == '#')
            c = '\x02';
    return text;
}

class Undo : public ::testing::Test {
protected:
    void SetUp() override {
        UsePathSystem(&machine_);
        data.config.appName = "Demo";
        data.config.installPath = "C:\\Apps\\Demo\\";
        data.config.startMenuPath = "C:\\Menu\\Demo";
        PathProgramValues() = UninstallProgramValues(data.config);
    }
    void TearDown() override {
        UsePathSystem(nullptr);
        PathProgramValues() = {};
    }

    test_support::FakePathSystem machine_ = test_support::FakePathSystem::WindowsXP();
    RecordingUndoSystem system;
    UninstallDataFile data;
};

TEST_F(Undo, EachUndoCommand) {
    std::vector<QueuedProgram> queue;
    const char* commands[] = {
        "{DELREGKEY}|2|Software\\<ProgramName>",
        "{DELREGVALUE}|1|Software\\Demo|Path|C:\\x|0",
        "{UNASSOCIATE}|<DefaultInstallPath>\\Demo.exe|dmo",
        "{UNREGISTERDLL}|C:\\Apps\\Demo\\x.dll",
        "{REMOVEENVVAR}|DEMO_HOME|C:\\Apps\\Demo",
        "{REMOVEINIGROUP}|C:\\d.ini|Options",
        "{REMOVEINIVALUE}|C:\\d.ini|Options|Size",
        "{RUNPROGRAM}|C:\\now.exe|-a|0|0|1|1",
        "{RUNPROGRAM}|C:\\later.exe|-b|1|1|0|1",
        "{RUNPROGRAM}|C:\\never.exe||0|2|0|0",
        "{VISITWEBSITE}|http://example.test/bye",
        "{INSTALLFONT}|C:\\f.ttf|F",
        "{delregkey}|2|Software\\Demo",
        "{DELREGKEY}|2|",
        "{DELREGVALUE}|2|Software\\Demo|",
        "{UNASSOCIATE}||dmo",
        "{REMOVEINIVALUE}|C:\\d.ini|Options|",
        "",
    };
    for (const char* command : commands)
        UndoTask("1,1,1,1,1,1", Line(command), system, queue);
    EXPECT_EQ(system.calls, (std::vector<std::string>{
                                "delkey 2 Software\\Demo",
                                "delvalue 1 Software\\Demo Path",
                                "unassociate dmo Demo.exe",
                                "unregister C:\\Apps\\Demo\\x.dll",
                                "unenv DEMO_HOME",
                                "delsection C:\\d.ini Options",
                                "delinivalue C:\\d.ini Options Size",
                                "start C:\\now.exe [-a] 011",
                                "web http://example.test/bye",
                            }));
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].path, "C:\\later.exe");
    EXPECT_EQ(queue[0].mode, 1);
}

TEST_F(Undo, SystemFlagsSkipByRelease) {
    std::vector<QueuedProgram> queue;
    for (int code : {20, 30, 40, 50, 60, 70, 65}) {
        system.versionCode = code;
        UndoTask("0,0,0,0,0,0", Line("{DELREGKEY}|2|K" + std::to_string(code)), system, queue);
    }
    EXPECT_EQ(system.calls, (std::vector<std::string>{"delkey 2 K65"}));
}

TEST_F(Undo, PlanAndRunInReverseWithKeepListAndFoldersDeepestFirst) {
    data.config.canDeleteInstallPath = 1;
    data.config.createdStartMenuPath = 1;
    data.tasks = {
        Line("{DELETEFILE}|<DefaultInstallPath>\\Uninst0.exe#1,1,1,1,1,1"),
        Line("{DELETEFILE}|<DefaultInstallPath>\\Uninst0.dat#1,1,1,1,1,1"),
        Line("{DELETEFILE}|<DefaultStartMenuGroup>\\Uninstall.lnk#1,1,1,1,1,1"),
        Line("{DELETEDIRECTORY}|C:\\Apps\\Demo\\Data\\#1,1,1,1,1,1"),
        Line("{DELETEFILE}|C:\\Apps\\Demo\\DATA\\User.DB#1,1,1,1,1,1"),
        Line("{DELETEDIRECTORY}|C:\\Apps\\Demo\\Data\\Deep\\More#1,1,1,1,1,1"),
        Line("{DELETEFILE}|C:\\Apps\\Demo\\Demo.exe#1,1,1,1,1,1"),
        Line("{DELREGKEY}|2|Software\\Demo#1,1,1,1,1,1"),
        Line("{DELREGVALUE}|2|Software\\Demo|Path|x|0#1,1,1,1,1,1"),
        Line("{RUNPROGRAM}|C:\\after.exe||0|1|0|0#1,1,1,1,1,1"),
        Line("{RUNPROGRAM}|C:\\before.exe||0|0|0|0#1,1,1,1,1,1"),
    };
    data.filesToKeep = {"<DefaultInstallPath>\\Data\\user.db", " C:\\APPS\\Demo\\data\\USER.db "};

    const UninstallPlan plan = PlanUninstall(data);
    EXPECT_EQ(plan.keep, (std::vector<std::string>{"c:\\apps\\demo\\data\\user.db"}));
    EXPECT_EQ(plan.total(), 4u + 5u + 4u);

    std::vector<int> progress;
    RunUninstall(plan, "C:\\Temp\\", system, [&](int percent) { progress.push_back(percent); });
    EXPECT_EQ(system.calls, (std::vector<std::string>{
                                "start C:\\before.exe [] 000",
                                "delvalue 2 Software\\Demo Path",
                                "delkey 2 Software\\Demo",
                                "cd C:\\Temp\\",
                                "delete C:\\Apps\\Demo\\Demo.exe",
                                "delete C:\\Menu\\Demo\\Uninstall.lnk",
                                "delete C:\\Apps\\Demo\\Uninst0.dat",
                                "delete C:\\Apps\\Demo\\Uninst0.exe",
                                "rmdir C:\\Apps\\Demo\\Data\\Deep\\More\\",
                                "rmdir C:\\Apps\\Demo\\Data\\",
                                "rmdir C:\\Menu\\Demo\\",
                                "rmdir C:\\Apps\\Demo\\",
                                "start C:\\after.exe [] 000",
                            }));
    ASSERT_EQ(progress.size(), plan.total());
    EXPECT_EQ(progress.front(), 8); // 1 of 13
    EXPECT_EQ(progress.back(), 100);
}

TEST_F(Undo, InstallFolderStaysUnlessTheInstallationMadeIt) {
    data.config.canDeleteInstallPath = 0;
    data.config.createdStartMenuPath = 0;
    const UninstallPlan plan = PlanUninstall(data);
    EXPECT_TRUE(plan.folders.empty());
    data.config.canDeleteInstallPath = 1;
    data.config.installPath = "C:\\Apps\\Demo";
    EXPECT_EQ(PlanUninstall(data).folders, (std::vector<std::string>{"C:\\Apps\\Demo\\"}));
}

} // namespace
} // namespace installer
