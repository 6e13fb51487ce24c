#include "installer/common/registry_win.h"
#include "installer/common/registry_write.h"
#include "installer/common/uninstall_entry.h"
#include "win32/handle.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shlwapi.h>

#include <string>

namespace installer {
namespace {

constexpr int kCurrentUser = 1;
constexpr const char* kKey = "Software\\InstallerCommonTests\\Writes";

class RegistryWrites : public ::testing::Test {
protected:
    void SetUp() override { ::SHDeleteKeyA(HKEY_CURRENT_USER, kKey); }
    void TearDown() override { ::SHDeleteKeyA(HKEY_CURRENT_USER, kKey); }

    static bool KeyExists(HKEY root, const std::string& key) {
        win32::RegistryKey opened;
        return ::RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, opened.put()) == ERROR_SUCCESS;
    }
    // The raw value: its type and bytes.
    static std::pair<DWORD, std::string> Raw(const std::string& key, const char* name) {
        BYTE data[256] = {};
        DWORD size = sizeof data;
        DWORD type = 0;
        if (::SHGetValueA(HKEY_CURRENT_USER, key.c_str(), name, &type, data, &size) !=
            ERROR_SUCCESS)
            return {REG_NONE, "<missing>"};
        return {type, std::string(reinterpret_cast<char*>(data), size)};
    }
};

TEST_F(RegistryWrites, ValuesByTypeIntoExistingKeysOnly) {
    const std::string key = std::string(kKey) + "\\Sub";
    EXPECT_EQ(SetRegistryValue(kCurrentUser, key, "Text", "x", RegistryValueType::Text), 0);
    EXPECT_EQ(CreateRegistryKey(kCurrentUser, "\\" + key), 1);
    EXPECT_EQ(SetRegistryValue(kCurrentUser, key, "Text", "C:\\Apps", RegistryValueType::Text), 1);
    EXPECT_EQ(SetRegistryValue(kCurrentUser, key, "Number", "$10", RegistryValueType::Number), 1);
    EXPECT_EQ(SetRegistryValue(kCurrentUser, key, "Nothing", "x", RegistryValueType::None), 1);
    EXPECT_EQ(Raw(key, "Text"),
              (std::pair<DWORD, std::string>{REG_SZ, std::string("C:\\Apps\0", 8)}));
    EXPECT_EQ(Raw(key, "Number"),
              (std::pair<DWORD, std::string>{REG_DWORD, std::string("\x10\0\0\0", 4)}));
    EXPECT_EQ(Raw(key, "Nothing").second, "<missing>");

    const std::string other = std::string(kKey) + "\\Other";
    EXPECT_EQ(WriteRegistryValue(kCurrentUser, other, "", "default", RegistryValueType::Text), 1);
    EXPECT_EQ(RegistryReadText(HKEY_CURRENT_USER, other, ""), "default");

    EXPECT_EQ(CreateRegistryKey(9, key), 0);
    EXPECT_EQ(SetRegistryValue(-1, key, "Text", "x", RegistryValueType::Text), 0);
}

TEST_F(RegistryWrites, DeletionsOfValuesKeysAndTrees) {
    const std::string parent = std::string(kKey) + "\\Tree";
    const std::string child = parent + "\\Child\\Grandchild";
    ASSERT_EQ(CreateRegistryKey(kCurrentUser, child), 1);
    ASSERT_EQ(WriteRegistryValue(kCurrentUser, child, "v", "1", RegistryValueType::Text), 1);

    EXPECT_EQ(DeleteRegistryValue(kCurrentUser, child, "v"), 1);
    EXPECT_EQ(DeleteRegistryValue(kCurrentUser, child, "v"), 0);
    EXPECT_EQ(DeleteRegistryKey(kCurrentUser, parent), 0); // it has sub-keys
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, parent));
    EXPECT_EQ(DeleteRegistryKey(kCurrentUser, "\\" + child), 1);
    ASSERT_EQ(CreateRegistryKey(kCurrentUser, parent + "\\Second"), 1);
    EXPECT_EQ(DeleteRegistryKeyTree(kCurrentUser, parent), 1);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, parent));
    EXPECT_EQ(DeleteRegistryKeyTree(kCurrentUser, parent), 0);
    EXPECT_EQ(DeleteRegistryKeyTree(kCurrentUser, ""), 0);
}

TEST_F(RegistryWrites, UninstallEntryWithItsEightValuesAndThoseDeploymentToolsRead) {
    UninstallEntryValues values;
    values.name = "Engine Test Product";
    values.version = "2.5";
    values.company = "Demo Co";
    values.website = "http://example.test/";
    values.email = "help@example.test";
    values.uninstallerFile = "C:\\Apps\\Demo\\Uninst0.exe";
    values.iconFile = "C:\\Apps\\Demo\\Uninst0.exe";
    values.installLocation = "C:\\Apps\\Demo";
    values.installDate = "20261216";
    values.estimatedSizeKb = 1234;
    const std::string key = std::string(kUninstallListKey) + "Engine Test Product 2.5";
    ASSERT_EQ(WriteUninstallEntry(values), 1);
    const std::pair<const char*, const char*> expected[] = {
        {"DisplayName", "Engine Test Product 2.5"},
        {"DisplayVersion", "2.5"},
        {"DisplayIcon", "C:\\Apps\\Demo\\Uninst0.exe,0"},
        {"Publisher", "Demo Co"},
        {"URLInfoAbout", "http://example.test/"},
        {"HelpLink", "http://example.test/"},
        {"Contact", "help@example.test"},
        {"UninstallString", "\"C:\\Apps\\Demo\\Uninst0.exe\""},
        {"QuietUninstallString", "\"C:\\Apps\\Demo\\Uninst0.exe\" /SILENT"},
        {"InstallLocation", "C:\\Apps\\Demo"},
        {"InstallDate", "20261216"},
    };
    for (const auto& [name, text] : expected)
        EXPECT_EQ(RegistryReadText(HKEY_LOCAL_MACHINE, key, name), text) << name;
    const auto number = [&](const char* name) {
        DWORD value = 0, size = sizeof value, type = 0;
        win32::RegistryKey opened;
        if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, opened.put()) !=
                ERROR_SUCCESS ||
            ::RegQueryValueExA(opened.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value),
                               &size) != ERROR_SUCCESS ||
            type != REG_DWORD)
            return -1L;
        return static_cast<long>(value);
    };
    EXPECT_EQ(number("EstimatedSize"), 1234);
    EXPECT_EQ(number("NoModify"), 1);
    EXPECT_EQ(number("NoRepair"), 1);
    // A version for deployment tools replaces ProgramVersion's in DisplayVersion only.
    values.displayVersion = "2.5.0.17";
    ASSERT_EQ(WriteUninstallEntry(values), 1);
    EXPECT_EQ(RegistryReadText(HKEY_LOCAL_MACHINE, key, "DisplayVersion"), "2.5.0.17");
    EXPECT_EQ(RegistryReadText(HKEY_LOCAL_MACHINE, key, "DisplayName"), "Engine Test Product 2.5");
    RemoveUninstallEntry("Engine Test Product", "2.5");
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, key));

    // Without version and icon: the name alone, and every value still written.
    values.version.clear();
    values.iconFile.clear();
    values.email.clear();
    const std::string plain = std::string(kUninstallListKey) + "Engine Test Product";
    ASSERT_EQ(WriteUninstallEntry(values), 1);
    EXPECT_TRUE(RegistryValueExists(HKEY_LOCAL_MACHINE, plain, "DisplayIcon"));
    EXPECT_TRUE(RegistryValueExists(HKEY_LOCAL_MACHINE, plain, "Contact"));
    EXPECT_EQ(RegistryReadText(HKEY_LOCAL_MACHINE, plain, "DisplayIcon"), "");
    EXPECT_EQ(RegistryReadText(HKEY_LOCAL_MACHINE, plain, "DisplayName"), "Engine Test Product");
    RemoveUninstallEntry("Engine Test Product", "");
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, plain));
    RemoveUninstallEntry("  ", ""); // nothing to remove, nothing happens
}

} // namespace
} // namespace installer
