#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::wstring VersionString(const std::vector<char>& data, const std::wstring& name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = L"\\StringFileInfo\\040904E4\\" + name;
    if (!::VerQueryValueW(data.data(), path.c_str(), &value, &length) || length == 0) return {};
    return std::wstring(static_cast<const wchar_t*>(value));
}

TEST(VersionResource, CarriesTheReleaseAndTheUpdateNumber) {
    const DWORD size = ::GetFileVersionInfoSizeW(PICTORAFT_EXE, nullptr);
    ASSERT_GT(size, 0u);
    std::vector<char> data(size);
    ASSERT_TRUE(::GetFileVersionInfoW(PICTORAFT_EXE, 0, size, data.data()));

    const struct {
        const wchar_t* name;
        const wchar_t* value;
    } expected[] = {
        {L"FileDescription", L"Image resize and rename"},
        {L"Comments", L"FREEWARE"},
        {L"ProductName", L"pictoraft"},
        {L"FileVersion", L"4.1.1.31"},
        {L"ProductVersion", L"4.1.1.31"},
        {L"UpdateInfo", L"411"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(VersionString(data, e.name), e.value) << e.name;
}

} // namespace
