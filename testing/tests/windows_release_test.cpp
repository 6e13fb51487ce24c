/*
 * Checks ScopedWindowsRelease by starting the release probe as a child process and reading its
 * output through an anonymous pipe. One test goes through four releases and checks the printed
 * prefix of each. The other checks that leaving the scope brings back the output seen before it.
 */
#include "testing/windows_release.h"

#include "win32/handle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the probe and returns what it printed.
std::string RunProbe() {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    win32::Handle readEnd, writeEnd;
    // The pipe is made inheritable so the child gets the write end; the read end is then made
    // non-inheritable so that only this process holds it.
    if (!::CreatePipe(readEnd.put(), writeEnd.put(), &inherit, 0)) return "no pipe";
    ::SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd.get();
    startup.hStdError = writeEnd.get();
    // The quoted path keeps spaces from splitting the command line, and std::wstring gives
    // CreateProcessW the writable buffer it needs.
    std::wstring commandLine = L"\"" RELEASE_PROBE_EXE L"\"";
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                          &startup, &info))
        return "cannot start probe";
    win32::Handle process(info.hProcess), thread(info.hThread);
    // Closing the parent's write end lets ReadFile fail once the child exits; otherwise the loop
    // would block for ever.
    writeEnd.reset();
    std::string output;
    char buffer[256];
    DWORD got = 0;
    while (::ReadFile(readEnd.get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
        output.append(buffer, got);
    ::WaitForSingleObject(process.get(), 10000);
    // Trailing line ends are stripped so "5.1 1\n" compares equal to "5.1 1".
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    return output;
}

TEST(ScopedWindowsRelease, ProgramsStartedInsideSeeTheChosenRelease) {
    const struct {
        const wchar_t* release;
        const char* expected;
    } cases[] = {
        {L"winxp", "5.1 1"},
        {L"vista", "6.0 1"},
        {L"win7", "6.1"}, // Wine 8 reports a server product type here
        {L"win10", "10.0 1"},
    };
    for (const auto& c : cases) {
        testing_ui::ScopedWindowsRelease release(L"release_probe.exe", c.release);
        // rfind(expected, 0) == 0 tests for a prefix, so "6.1" accepts both "6.1 1" and "6.1 3".
        EXPECT_EQ(RunProbe().rfind(c.expected, 0), 0u) << "release " << c.expected;
    }
}

TEST(ScopedWindowsRelease, RestoresThePreviousSetting) {
    const std::string before = RunProbe();
    {
        testing_ui::ScopedWindowsRelease release(L"release_probe.exe", L"winxp");
        ASSERT_EQ(RunProbe(), "5.1 1");
    }
    EXPECT_EQ(RunProbe(), before);
}

} // namespace
