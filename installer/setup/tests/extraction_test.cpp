#include "installer/setup/extraction.h"

#include "installer/common/formatting.h"

#include "installer/setup/archive.h"
#include "installer/setup/tests/archive_fixture.h"
#include "installer/setup/tests/record_lines.h"
#include "installer/setup/tests/small_drive.h"
#include "installer/setup/texts.h"
#include "installer/setup/uninstall_records.h"
#include "installer/setup/write_behind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace installer {
namespace {

namespace fs = std::filesystem;
using test_support::FixtureMember;
using test_support::InstallerPath;
using test_support::ReadFileBytes;
using test_support::ScratchFolder;
using test_support::WriteFileBytes;
using test_support::WriteInstallerFixture;

const std::string kDataFolder = "_$_Data_$_";

std::string Pattern(std::size_t size) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        data[i] = char((i * 13 + i / 97) & 0xFF);
    return data;
}

// Records what the installation page would show and answers the questions from a script.
class ScriptedCallbacks final : public ExtractionCallbacks {
public:
    std::vector<std::string> statuses, remainingTimes, questions, events;
    std::vector<int> progress;
    std::deque<Answer> unwritableAnswers;
    bool keepDamaged = true;
    std::function<void()> onProgress;

    void ShowStatus(const std::string& text) override { statuses.push_back(text); }
    void ShowProgress(int percent) override {
        progress.push_back(percent);
        if (onProgress) onProgress();
    }
    void ShowRemainingTime(const std::string& text) override { remainingTimes.push_back(text); }
    void ReportArchiveError(const std::string& caption, const std::string& message) override {
        events.push_back("archive error " + caption + ": " + message);
    }
    bool AskKeepDamagedFile(const std::string& caption, const std::string& message) override {
        questions.push_back(caption + ": " + message);
        return keepDamaged;
    }
    Answer AskUnwritableFile(const std::string& caption, const std::string& message) override {
        questions.push_back(caption + ": " + message);
        if (unwritableAnswers.empty()) return Answer::Abort;
        const Answer answer = unwritableAnswers.front();
        unwritableAnswers.pop_front();
        return answer;
    }
    void BeginRollBack(const std::string& status, const std::string& finishMessage) override {
        events.push_back("rollback " + status + " / " + finishMessage);
    }
    void EndRollBack() override { events.push_back("rollback ended"); }
    void ProcessEvents() override {}
};

using test_support::RecordLines;

class Extraction : public ::testing::Test {
protected:
    void SetUp() override {
        ResetUninstallRecords();
        std::vector<std::string> texts;
        for (int n = 1; n <= 95; ++n)
            texts.push_back(std::string(1, 't').append(std::to_string(n)));
        texts[0] = "Error";
        texts[48] = "Estimated remaining time: $TIME$";
        texts[86] = "n/a";
        texts[87] = "Extracting: $extractfile$";
        SetLanguageTexts(texts, {});
        fs::create_directories(scratch / "dest");
        state.executablePath = (scratch / "setup.exe").string();
        state.dataFolderName = kDataFolder;
        state.installFolder = Dest("");
        state.running = 1;
        UseExtractionProgress(state, callbacks);
    }
    void TearDown() override {
        ArchiveClose();
        ArchiveSetProgress(nullptr);
        ResetUninstallRecords();
        SetLanguageTexts({}, {});
    }
    // Two data members first, as the builder writes them, then the payload.
    void MakeInstaller(std::vector<FixtureMember> payload) {
        std::vector<FixtureMember> members = {{kDataFolder + "/Script.kvs", "[Setup]"},
                                              {kDataFolder + "/Languages/English.lng", "x"}};
        for (auto& member : payload)
            members.push_back(std::move(member));
        WriteInstallerFixture(scratch / "setup.exe", "MZ stub", members);
        state.dataMemberCount = 2;
    }
    std::string Dest(const std::string& name) const {
        return InstallerPath(scratch / "dest") + "\\" + name;
    }
    fs::path DestPath(const std::string& name) const { return scratch / "dest" / name; }

    ScratchFolder scratch;
    ExtractionState state;
    ScriptedCallbacks callbacks;
};

TEST_F(Extraction, WritesThePayloadAndRecordsFoldersBeforeTheirFiles) {
    const std::string big = Pattern(100000);
    MakeInstaller({{"top.txt", "hello"}, {"sub/deeper/file.bin", big}});

    EXPECT_EQ(ExtractPayload(state, callbacks), 1);
    EXPECT_EQ(state.running, 0);
    EXPECT_EQ(state.cancelled, 0);
    EXPECT_EQ(state.membersDone, 2);
    EXPECT_EQ(ReadFileBytes(DestPath("top.txt")), "hello");
    EXPECT_EQ(ReadFileBytes(DestPath("sub/deeper/file.bin")), big);
    EXPECT_EQ(RecordLines(), (std::vector<std::string>{
                                 "{DELETEFILE}|" + Dest("top.txt"),
                                 "{DELETEDIRECTORY}|" + Dest("sub\\"),
                                 "{DELETEDIRECTORY}|" + Dest("sub\\deeper\\"),
                                 "{DELETEFILE}|" + Dest("sub\\deeper\\file.bin"),
                             }));
    EXPECT_EQ(callbacks.statuses,
              (std::vector<std::string>{"Extracting: " + Dest("top.txt"),
                                        "Extracting: " + Dest("sub\\deeper\\file.bin")}));
    ASSERT_FALSE(callbacks.progress.empty());
    EXPECT_EQ(callbacks.progress.front(), 50); // the first member is half the payload
    EXPECT_EQ(callbacks.progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(callbacks.progress.begin(), callbacks.progress.end()));
    EXPECT_TRUE(callbacks.questions.empty());
}

TEST_F(Extraction, ProgressIsTheMembersDoneAndTheCurrentMembersShare) {
    state.payloadCount = 4;
    state.basePercent = 50.0;
    EXPECT_EQ(ExtractionProgress(state, callbacks, Dest("c.txt"), 40.0f), 1);
    EXPECT_DOUBLE_EQ(state.overallPercent, 60.0);
    EXPECT_EQ(ExtractionProgress(state, callbacks, Dest("c.txt"), 10.0f), 1); // 52.5 -> 52
    EXPECT_EQ(callbacks.progress, (std::vector<int>{60, 52}));
    EXPECT_EQ(ExtractionProgress(state, callbacks, Dest("new\\"), 100.0f), 1);
    EXPECT_EQ(RecordLines(), (std::vector<std::string>{"{DELETEDIRECTORY}|" + Dest("new\\")}));
    state.running = 0;
    EXPECT_EQ(ExtractionProgress(state, callbacks, Dest("c.txt"), 50.0f), ArchiveStopValue);
}

TEST_F(Extraction, OnlyTheDataFolderGivesNothingToDo) {
    MakeInstaller({});
    EXPECT_EQ(ExtractPayload(state, callbacks), 1);
    EXPECT_EQ(state.payloadCount, 0);
    EXPECT_TRUE(callbacks.statuses.empty());
    EXPECT_TRUE(callbacks.progress.empty());
    EXPECT_TRUE(RecordLines().empty());
}

TEST_F(Extraction, AnArchiveThatCannotBeOpenedIsReported) {
    state.executablePath = (scratch / "missing.exe").string();
    EXPECT_EQ(ExtractPayload(state, callbacks), 0);
    EXPECT_EQ(callbacks.events, (std::vector<std::string>{"archive error Error: t91"}));
}

TEST_F(Extraction, ListedFilesAreKeptOthersReplaced) {
    WriteFileBytes(DestPath("Data.mdb"), "the user's data");
    WriteFileBytes(DestPath("readme.txt"), "old readme");
    state.filesNotToOverwrite = {"  " + Dest("DATA.MDB") + " ", Dest("absent.txt")};
    MakeInstaller(
        {{"Data.mdb", "empty database"}, {"readme.txt", "new readme"}, {"absent.txt", "new file"}});

    EXPECT_EQ(ExtractPayload(state, callbacks), 1);
    EXPECT_EQ(state.membersDone, 3);
    EXPECT_EQ(ReadFileBytes(DestPath("Data.mdb")), "the user's data");
    EXPECT_EQ(ReadFileBytes(DestPath("readme.txt")), "new readme");
    EXPECT_EQ(ReadFileBytes(DestPath("absent.txt")), "new file"); // listed but not there yet
    EXPECT_EQ(RecordLines(), (std::vector<std::string>{"{DELETEFILE}|" + Dest("readme.txt"),
                                                       "{DELETEFILE}|" + Dest("absent.txt")}));
}

TEST_F(Extraction, DamagedMemberKeptOnYes) {
    MakeInstaller(
        {{"a.txt", "aaa"}, FixtureMember("b.txt", "bbb").WithCrc(0x1234), {"c.txt", "c"}});
    callbacks.keepDamaged = true;
    EXPECT_EQ(ExtractPayload(state, callbacks), 1);
    EXPECT_EQ(callbacks.questions,
              (std::vector<std::string>{"Error: t89\r\n\r\nb.txt\r\n\r\nt90"}));
    EXPECT_EQ(RecordLines(), (std::vector<std::string>{"{DELETEFILE}|" + Dest("a.txt"),
                                                       "{DELETEFILE}|" + Dest("b.txt"),
                                                       "{DELETEFILE}|" + Dest("c.txt")}));
    EXPECT_TRUE(fs::exists(DestPath("b.txt")));
}

TEST_F(Extraction, DamagedMemberAnsweredNoRollsEverythingBack) {
    fs::remove(scratch / "dest");
    state.createdInstallFolder = 1;
    MakeInstaller({{"a.txt", "aaa"},
                   {"x/y/kept.txt", "k"},
                   FixtureMember("x/y/b.txt", "bbb").WithCrc(0x1234),
                   {"c.txt", "c"}});
    callbacks.keepDamaged = false;
    EXPECT_EQ(ExtractPayload(state, callbacks), 0);
    EXPECT_EQ(state.cancelled, 1);
    EXPECT_EQ(state.running, 0);
    EXPECT_FALSE(fs::exists(scratch / "dest")); // files gone, folders deepest first
    EXPECT_EQ(callbacks.events, (std::vector<std::string>{"rollback t79 / t80", "rollback ended"}));
    EXPECT_EQ(callbacks.progress.back(), 0);
}

TEST_F(Extraction, RollBackLeavesFoldersThatAreNotEmpty) {
    MakeInstaller({{"app/a.txt", "aaa"}, {"app/b.txt", "bbb"}});
    ASSERT_EQ(ExtractPayload(state, callbacks), 1);
    WriteFileBytes(DestPath("app/mine.txt"), "saved by the user");
    RollBack(state, callbacks);
    EXPECT_FALSE(fs::exists(DestPath("app/a.txt")));
    EXPECT_FALSE(fs::exists(DestPath("app/b.txt")));
    EXPECT_EQ(ReadFileBytes(DestPath("app/mine.txt")), "saved by the user");
}

TEST_F(Extraction, UnwritableTargetAsksAgainOnRetryAndSkipsOnIgnore) {
    fs::create_directories(DestPath("locked.txt")); // a folder where the file should go
    MakeInstaller({{"locked.txt", "new"}, {"next.txt", "n"}});
    using Answer = ExtractionCallbacks::Answer;
    callbacks.unwritableAnswers = {Answer::Retry, Answer::Retry, Answer::Ignore};
    EXPECT_EQ(ExtractPayload(state, callbacks), 1);
    ASSERT_EQ(callbacks.questions.size(), 3u);
    EXPECT_EQ(callbacks.questions[0], "Error: t94\r\n" + Dest("locked.txt") + "\r\n\r\nt95");
    EXPECT_TRUE(fs::is_directory(DestPath("locked.txt")));
    EXPECT_EQ(RecordLines(), (std::vector<std::string>{"{DELETEFILE}|" + Dest("next.txt")}));
    EXPECT_EQ(state.membersDone, 2);
    EXPECT_FALSE(state.remainingTimePaused);
}

// A member whose data cannot be opened is asked about like an unwritable one, and
// leaves neither an empty file nor an emptied one it was to replace.
TEST_F(Extraction, AnUnreadableMemberLeavesNoEmptyFileOnIgnore) {
    fs::create_directories(scratch / "dest");
    WriteFileBytes(DestPath("kept.txt"), "old");
    MakeInstaller({FixtureMember("kept.txt", "new").WithUnknownMethod(),
                   FixtureMember("fresh.txt", "new").WithUnknownMethod(),
                   {"next.txt", "n"}});
    using Answer = ExtractionCallbacks::Answer;
    callbacks.unwritableAnswers = {Answer::Ignore, Answer::Ignore};
    EXPECT_EQ(ExtractPayload(state, callbacks), 1);
    EXPECT_EQ(callbacks.questions.size(), 2u);
    EXPECT_EQ(ReadFileBytes(DestPath("kept.txt")), "old");
    EXPECT_FALSE(fs::exists(DestPath("fresh.txt")));
    EXPECT_EQ(ReadFileBytes(DestPath("next.txt")), "n");
}

TEST_F(Extraction, UnwritableTargetAbortedRollsBack) {
    fs::create_directories(DestPath("locked.txt"));
    MakeInstaller({{"first.txt", "1"}, {"locked.txt", "new"}, {"never.txt", "n"}});
    EXPECT_EQ(ExtractPayload(state, callbacks), 0); // no answers left: Abort
    EXPECT_EQ(state.cancelled, 1);
    EXPECT_FALSE(fs::exists(DestPath("first.txt")));
    EXPECT_FALSE(fs::exists(DestPath("never.txt")));
}

TEST_F(Extraction, NamesLeavingTheInstallFolderAreRefused) {
    MakeInstaller({{"../escaped.txt", "x"}, {"ok/../../escaped2.txt", "x"}, {"fine.txt", "f"}});
    using Answer = ExtractionCallbacks::Answer;
    callbacks.unwritableAnswers = {Answer::Ignore, Answer::Ignore};
    EXPECT_EQ(ExtractPayload(state, callbacks), 1);
    EXPECT_EQ(callbacks.questions.size(), 2u);
    EXPECT_FALSE(fs::exists(scratch / "escaped.txt"));
    EXPECT_FALSE(fs::exists(scratch / "escaped2.txt"));
    EXPECT_EQ(RecordLines(), (std::vector<std::string>{"{DELETEFILE}|" + Dest("fine.txt")}));
}

TEST_F(Extraction, CancelStopsAtTheNextChunkAndRecordsThePartialFile) {
    // Large enough to be written as it is read, not read whole first.
    MakeInstaller({{"done.txt", "d"}, {"big.bin", Pattern(1200000)}, {"later.txt", "l"}});
    int calls = 0;
    callbacks.onProgress = [&] {
        if (++calls == 3) state.running = 0; // the main thread's Cancel answered Yes
    };
    EXPECT_EQ(ExtractPayload(state, callbacks), 0);
    EXPECT_EQ(state.cancelled, 0); // the run rolls back itself
    EXPECT_EQ(RecordLines(), (std::vector<std::string>{"{DELETEFILE}|" + Dest("done.txt"),
                                                       "{DELETEFILE}|" + Dest("big.bin")}));
    EXPECT_FALSE(fs::exists(DestPath("later.txt")));
    EXPECT_FALSE(ArchiveIsOpen());
    RollBack(state, callbacks);
    EXPECT_FALSE(fs::exists(DestPath("done.txt")));
    EXPECT_FALSE(fs::exists(DestPath("big.bin")));
    EXPECT_TRUE(fs::exists(scratch / "dest")); // it existed before
}

TEST_F(Extraction, CancelWhileASmallMemberIsReadLeavesNoFileOfItAndTheEarlierOnesWritten) {
    MakeInstaller({{"done.txt", "d"}, {"mid.bin", Pattern(200000)}, {"later.txt", "l"}});
    int calls = 0;
    callbacks.onProgress = [&] {
        if (++calls == 3) state.running = 0;
    };
    EXPECT_EQ(ExtractPayload(state, callbacks), 0);
    EXPECT_EQ(RecordLines(), (std::vector<std::string>{"{DELETEFILE}|" + Dest("done.txt")}));
    EXPECT_EQ(ReadFileBytes(DestPath("done.txt")), "d") << "written before the stop returned";
    EXPECT_FALSE(fs::exists(DestPath("mid.bin")));
    EXPECT_FALSE(fs::exists(DestPath("later.txt")));
}

TEST_F(Extraction, ManySmallMembersKeepTheirOrderAndTheLastOfOneNameWins) {
    std::vector<FixtureMember> payload;
    std::vector<std::string> expected;
    for (int i = 0; i < 60; ++i) {
        const std::string name = "many/f" + std::to_string(i) + ".bin";
        payload.push_back({name, Pattern(20000 + i)});
        if (i == 0) expected.push_back("{DELETEDIRECTORY}|" + Dest("many\\"));
        expected.push_back("{DELETEFILE}|" + Dest("many\\f" + std::to_string(i) + ".bin"));
    }
    payload.push_back({"dup.txt", "first"});
    payload.push_back({"dup.txt", "second"});
    expected.push_back("{DELETEFILE}|" + Dest("dup.txt"));
    expected.push_back("{DELETEFILE}|" + Dest("dup.txt"));
    MakeInstaller(std::move(payload));

    EXPECT_EQ(ExtractPayload(state, callbacks), 1);
    EXPECT_EQ(RecordLines(), expected);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(ReadFileBytes(DestPath("many/f" + std::to_string(i) + ".bin")),
                  Pattern(20000 + i));
    EXPECT_EQ(ReadFileBytes(DestPath("dup.txt")), "second");
    EXPECT_TRUE(std::is_sorted(callbacks.progress.begin(), callbacks.progress.end()));
}

TEST_F(Extraction, WriteBehindGivesMembersBackInOrderWithOrWithoutWriterThreads) {
    fs::create_directories(DestPath("blocked.txt")); // a folder where a file should go
    for (const int threads : {0, 1, 2}) {
        SCOPED_TRACE(threads);
        std::vector<std::string> targets;
        {
            WriteBehind writer(threads, 64 * 1024);
            for (int i = 0; i < 20; ++i) {
                InflatedMember member;
                member.target =
                    i == 7 ? Dest("blocked.txt") : Dest("written" + std::to_string(i) + ".bin");
                member.data.assign(10000 + i, char('a' + i));
                targets.push_back(member.target);
                writer.Submit(std::move(member));
            }
            for (int i = 0; i < 20; ++i) {
                const auto written = writer.TakeOldest(true);
                ASSERT_TRUE(written);
                EXPECT_EQ(written->member.target, targets[i]);
                EXPECT_EQ(written->result, i == 7 ? ArchiveCannotCreate : ArchiveOk) << i;
                // Only a failed member keeps its data, for a second try.
                EXPECT_EQ(written->member.data.size(), i == 7 ? 10007u : 0u) << i;
            }
            EXPECT_FALSE(writer.TakeOldest(true));
        }
        for (int i = 0; i < 20; ++i) {
            if (i == 7) continue;
            EXPECT_EQ(ReadFileBytes(DestPath("written" + std::to_string(i) + ".bin")),
                      std::string(10000 + i, char('a' + i)));
        }
    }
}

TEST_F(Extraction, RemainingTimeWorkerRunsAtLeastOnce) {
    state.running = 0;
    state.startTime = 0;
    state.overallPercent = 0.0;
    RemainingTimeWorker(state, callbacks);
    EXPECT_EQ(callbacks.remainingTimes,
              (std::vector<std::string>{"Estimated remaining time: n/a"}));
}

TEST_F(Extraction, RemainingTimeWaitsTwoSecondsBeforeItsFirstEstimate) {
    state.running = 0;
    state.overallPercent = 50.0;
    state.startTime = LocalTimeSeconds();
    RemainingTimeWorker(state, callbacks);
    state.startTime = LocalTimeSeconds() - 30;
    RemainingTimeWorker(state, callbacks);
    ASSERT_EQ(callbacks.remainingTimes.size(), 2u);
    EXPECT_EQ(callbacks.remainingTimes[0], "Estimated remaining time: n/a");
    // 30 seconds, or 31 when the clock ticked in between.
    EXPECT_EQ(callbacks.remainingTimes[1].rfind("Estimated remaining time: 3", 0), 0u)
        << callbacks.remainingTimes[1];
}

#ifndef _WIN32
// A full disk: whatever the answer, a member whose writing failed is neither left
// behind half written nor missing from the records while on the disk; Abort leaves
// the drive as it was.
TEST_F(Extraction, AFullDiskLeavesNoPartlyWrittenFileOnAnyAnswer) {
    using Answer = ExtractionCallbacks::Answer;
    struct Case {
        const char* name;
        bool large; // one 3 MB member written directly, or 400 KB members written behind
        std::deque<Answer> answers;
        int result;
    };
    const Case cases[] = {
        {"large, abort", true, {Answer::Abort}, 0},
        {"large, ignore", true, {Answer::Ignore}, 1},
        {"large, retry then ignore", true, {Answer::Retry, Answer::Ignore}, 1},
        {"small, abort", false, {Answer::Abort}, 0},
        {"small, ignore", false, {Answer::Ignore, Answer::Ignore, Answer::Ignore}, 1},
        {"small, retry then abort", false, {Answer::Retry, Answer::Abort}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetUninstallRecords();
        test_support::SmallDrive drive(scratch / "small", 1u << 20);
        ASSERT_TRUE(drive.mounted()) << "tmpfs mount (tests run as root)";
        std::vector<FixtureMember> payload{{"first.txt", "first"}};
        if (c.large) {
            payload.push_back({"big/deep/large.bin", Pattern(3u << 20)});
        } else {
            for (int i = 0; i < 4; ++i)
                payload.push_back({"small/part" + std::to_string(i) + ".bin",
                                   Pattern(400u << 10).substr(i) + std::string(i, 'x')});
        }
        std::vector<FixtureMember> expected = payload;
        MakeInstaller(payload);
        state.installFolder = InstallerPath(drive.path()) + "\\";
        state.running = 1;
        state.cancelled = 0;
        state.membersDone = 0;
        state.membersPlaced = 0;
        state.overallPercent = 0.0;
        state.fileBeingWritten.clear();
        callbacks = ScriptedCallbacks();
        callbacks.unwritableAnswers = c.answers;
        UseExtractionProgress(state, callbacks);

        EXPECT_EQ(ExtractPayload(state, callbacks), c.result);
        EXPECT_FALSE(callbacks.questions.empty());
        const std::vector<std::string> records = RecordLines();
        for (const FixtureMember& member : expected) {
            std::string name = member.name;
            const fs::path file = drive.path() / name;
            std::replace(name.begin(), name.end(), '/', '\\');
            const bool recorded =
                std::find(records.begin(), records.end(),
                          "{DELETEFILE}|" + state.installFolder + name) != records.end();
            if (fs::exists(file)) {
                EXPECT_EQ(ReadFileBytes(file), member.data) << name << " is whole";
                EXPECT_TRUE(recorded) << name << " is on the disk, so it is recorded";
            }
        }
        if (c.result == 0) {
            EXPECT_TRUE(fs::is_empty(drive.path())) << "Abort rolls everything back";
        } else {
            EXPECT_EQ(ReadFileBytes(drive.path() / "first.txt"), "first");
        }
        ArchiveClose();
    }
}
#endif

} // namespace
} // namespace installer
