#include "installer/uninst/undo_operations.h"

#include "installer/common/registry_win.h"
#include "installer/common/registry_write.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shlwapi.h>

#include <string>

namespace installer {
namespace {

constexpr int kCurrentUser = 1;
constexpr int kLocalMachine = 2;

bool KeyExists(HKEY root, const std::string& key) {
    HKEY opened = nullptr;
    if (::RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    ::RegCloseKey(opened);
    return true;
}

TEST(UndoOperations, AssociationKeysGoWithEverythingBelowThem) {
    const std::string classes = "Software\\Classes\\";
    ASSERT_EQ(WriteRegistryValue(kCurrentUser, classes + ".undotest", "", "UndoDemo.exe",
                                 RegistryValueType::Text),
              1);
    ASSERT_EQ(WriteRegistryValue(kCurrentUser, classes + "UndoDemo.exe\\shell\\open\\command", "",
                                 "x", RegistryValueType::Text),
              1);
    RemoveAssociation("undotest", "UndoDemo.exe");
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, classes + ".undotest"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, classes + "UndoDemo.exe"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\Classes"));
    RemoveAssociation("", "UndoDemo.exe"); // nothing named: nothing deleted
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\Classes"));
}

TEST(UndoOperations, EnvironmentVariableLeavesTheMachineEnvironment) {
    const char* key = "System\\CurrentControlSet\\Control\\Session Manager\\Environment";
    ASSERT_EQ(
        SetRegistryValue(kLocalMachine, key, "UNDO_TEST_HOME", "C:\\x", RegistryValueType::Text),
        1);
    EXPECT_EQ(RemoveEnvironmentVariable("UNDO_TEST_HOME"), 1);
    EXPECT_FALSE(RegistryValueExists(HKEY_LOCAL_MACHINE, key, "UNDO_TEST_HOME"));
    EXPECT_EQ(RemoveEnvironmentVariable("UNDO_TEST_HOME"), 0);
    EXPECT_EQ(RemoveEnvironmentVariable(""), 0);
}

TEST(UndoOperations, IniSectionsAndKeysAreDeleted) {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(sizeof temp, temp);
    const std::string ini = std::string(temp) + "undo-operations-test.ini";
    ::WritePrivateProfileStringA("Keep", "a", "1", ini.c_str());
    ::WritePrivateProfileStringA("Keep", "b", "2", ini.c_str());
    ::WritePrivateProfileStringA("Gone", "c", "3", ini.c_str());
    WindowsUndoSystem system({});
    system.DeleteIniValue(ini, "Keep", "b");
    system.DeleteIniSection(ini, "Gone");
    char value[16] = {};
    ::GetPrivateProfileStringA("Keep", "a", "", value, sizeof value, ini.c_str());
    EXPECT_STREQ(value, "1");
    ::GetPrivateProfileStringA("Keep", "b", "none", value, sizeof value, ini.c_str());
    EXPECT_STREQ(value, "none");
    ::GetPrivateProfileStringA("Gone", "c", "none", value, sizeof value, ini.c_str());
    EXPECT_STREQ(value, "none");
    ::DeleteFileA(ini.c_str());
}

} // namespace
} // namespace installer
