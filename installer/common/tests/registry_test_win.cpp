#include "installer/common/registry_win.h"

#include "win32/handle.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shlwapi.h>

#include <string>

namespace installer {
namespace {

constexpr const char* kTestKey = "Software\\InstallerCommonTests\\Registry";

class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        ::SHDeleteKeyA(HKEY_CURRENT_USER, kTestKey);
        ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, kTestKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                    nullptr, key_.put(), nullptr),
                  ERROR_SUCCESS);
        ::SetEnvironmentVariableA("INSTALLER_TEST_VAR", "expanded");
    }
    void TearDown() override {
        key_.reset();
        ::SHDeleteKeyA(HKEY_CURRENT_USER, kTestKey);
    }

    void Set(const char* name, DWORD type, const void* data, std::size_t bytes) {
        ASSERT_EQ(::RegSetValueExA(key_.get(), name, 0, type, static_cast<const BYTE*>(data),
                                   static_cast<DWORD>(bytes)),
                  ERROR_SUCCESS);
    }
    void SetText(const char* name, DWORD type, const std::string& text) {
        Set(name, type, text.c_str(), text.size() + 1);
    }

    win32::RegistryKey key_;
};

TEST_F(Registry, ReadsEachValueType) {
    SetText("plain", REG_SZ, "C:\\Apps");
    SetText("plainWithVariable", REG_SZ, "%INSTALLER_TEST_VAR%\\x");
    SetText("expandable", REG_EXPAND_SZ, "%INSTALLER_TEST_VAR%\\y");
    SetText("", REG_SZ, "default");
    const DWORD negative = static_cast<DWORD>(-5);
    Set("number", REG_DWORD, &negative, sizeof negative);
    const wchar_t wide[] = L"Hi\u00e9";
    Set("binary", REG_BINARY, wide, sizeof wide);
    const unsigned long long quad = 7;
    Set("quad", REG_QWORD, &quad, sizeof quad);
    SetText("multi", REG_MULTI_SZ, std::string("a\0b\0", 4));

    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"plain", "C:\\Apps"},
        {"plainWithVariable", "expanded\\x"},
        {"expandable", "expanded\\y"},
        {"", "default"},
        {"number", "-5"},
        {"binary", "Hi\xe9"},
        {"quad", ""},
        {"multi", ""},
        {"missing", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegistryReadText(HKEY_CURRENT_USER, kTestKey, c.name), c.text) << c.name;
    EXPECT_EQ(RegistryReadText(HKEY_CURRENT_USER, std::string("\\") + kTestKey, "plain"),
              "C:\\Apps");
    EXPECT_EQ(RegistryReadText(HKEY_CURRENT_USER, "Software\\NoSuchKeyAnywhere", "plain"), "");
    EXPECT_EQ(RegistryReadText(nullptr, kTestKey, "plain"), "");
}

TEST_F(Registry, TextsAboveTheLimitReadEmpty) {
    SetText("fits", REG_SZ, std::string(8191, 'a')); // 8,192 bytes with its terminator
    SetText("tooLong", REG_SZ, std::string(8192, 'a'));
    EXPECT_EQ(RegistryReadText(HKEY_CURRENT_USER, kTestKey, "fits").size(), 8191u);
    EXPECT_EQ(RegistryReadText(HKEY_CURRENT_USER, kTestKey, "tooLong"), "");
}

TEST_F(Registry, ValueExists) {
    SetText("present", REG_SZ, "");
    EXPECT_TRUE(RegistryValueExists(HKEY_CURRENT_USER, kTestKey, "present"));
    EXPECT_TRUE(RegistryValueExists(HKEY_CURRENT_USER, std::string("\\") + kTestKey, "present"));
    EXPECT_FALSE(RegistryValueExists(HKEY_CURRENT_USER, kTestKey, "absent"));
    EXPECT_FALSE(RegistryValueExists(HKEY_CURRENT_USER, "Software\\NoSuchKeyAnywhere", "present"));
}

TEST(RegistryRoots, NumbersNameTheRoots) {
    EXPECT_EQ(RegistryRootKey(RegistryRoot::ClassesRoot), HKEY_CLASSES_ROOT);
    EXPECT_EQ(RegistryRootKey(RegistryRoot::CurrentUser), HKEY_CURRENT_USER);
    EXPECT_EQ(RegistryRootKey(RegistryRoot::LocalMachine), HKEY_LOCAL_MACHINE);
    EXPECT_EQ(RegistryRootKey(RegistryRoot::Users), HKEY_USERS);
    EXPECT_EQ(RegistryRootKey(RegistryRoot::CurrentConfig), HKEY_CURRENT_CONFIG);
    EXPECT_EQ(RegistryRootKey(RegistryRoot::DynData), HKEY_DYN_DATA);
    EXPECT_EQ(RegistryRootKey(static_cast<RegistryRoot>(6)), nullptr);
}

} // namespace
} // namespace installer
