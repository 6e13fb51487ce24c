#include "installer/common/start_program.h"

#include "installer/common/tests/child_process_win.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace installer {
namespace {

using test_support::ReadWholeFile;
using test_support::TestProgramFolder;

class StartProgramTest : public ::testing::Test {
protected:
    void SetUp() override { ::DeleteFileA(output_.c_str()); }
    void TearDown() override { ::DeleteFileA(output_.c_str()); }

    const std::string child_ = TestProgramFolder() + "start_program_child.exe";
    const std::string output_ = TestProgramFolder() + "start_program_child.out";
};

// The wait hands each message that arrives to the callback, and sleeps otherwise: a
// few calls over the child's 300 ms, not thousands from a spinning loop.
TEST_F(StartProgramTest, WaitsForTheProcessCallingBackForMessages) {
    for (const int mode : {0, 1}) {
        int calls = 0;
        ::PostThreadMessageW(::GetCurrentThreadId(), WM_APP, 0, 0);
        StartProgram(child_, "\"" + output_ + "\" 300", mode, 1, 1, [&] {
            ++calls;
            MSG message;
            while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            }
        });
        // The child writes its report just before it ends.
        const std::string report = ReadWholeFile(output_);
        EXPECT_EQ(report,
                  TestProgramFolder().substr(0, TestProgramFolder().size() - 1) + "\nhidden\n")
            << "mode " << mode;
        EXPECT_GE(calls, 1) << "mode " << mode;
        EXPECT_LE(calls, 20) << "mode " << mode << ": the wait spins";
        ::DeleteFileA(output_.c_str());
    }
}

TEST_F(StartProgramTest, WithoutWaitReturnsAtOnce) {
    StartProgram(child_, "\"" + output_ + "\" 500", 0, 0, 0);
    EXPECT_EQ(::GetFileAttributesA(output_.c_str()), INVALID_FILE_ATTRIBUTES);
    for (int i = 0; i < 100 && ::GetFileAttributesA(output_.c_str()) == INVALID_FILE_ATTRIBUTES;
         ++i)
        ::Sleep(50);
    ::Sleep(100);
    EXPECT_NE(ReadWholeFile(output_).find("shown"), std::string::npos);
}

TEST_F(StartProgramTest, StartsNothingForOtherModesOrNoPath) {
    int calls = 0;
    StartProgram(child_, "\"" + output_ + "\" 0", 2, 0, 1, [&] { ++calls; });
    StartProgram("", "\"" + output_ + "\" 0", 0, 0, 1, [&] { ++calls; });
    StartProgram(TestProgramFolder() + "no_such_program.exe", "x", 0, 0, 1, [&] { ++calls; });
    ::Sleep(300);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(::GetFileAttributesA(output_.c_str()), INVALID_FILE_ATTRIBUTES);
}

} // namespace
} // namespace installer
