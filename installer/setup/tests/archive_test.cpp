#include "installer/setup/archive.h"
#include "installer/setup/archive_files.h"
#include "installer/setup/tests/archive_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

namespace installer {
namespace {

namespace fs = std::filesystem;
using test_support::FixtureMember;
using test_support::InstallerPath;
using test_support::ReadFileBytes;
using test_support::ScratchFolder;
using test_support::WriteInstallerFixture;

const std::string Stub = std::string("MZ stub program ") + std::string(3000, 'x');

std::string Pattern(std::size_t size) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        data[i] = char((i * 7 + i / 251) & 0xFF);
    return data;
}

class ArchiveTest : public ::testing::Test {
protected:
    void TearDown() override {
        ArchiveClose();
        ArchiveSetProgress(nullptr);
    }

    // Opens an installer made of Stub and members, with the first member current.
    void OpenWith(const std::vector<FixtureMember>& members) {
        WriteInstallerFixture(exe(), Stub, members);
        ASSERT_EQ(ArchiveOpen(exe().string()), 1);
        ASSERT_EQ(ArchiveFirst(), 1);
    }
    // Makes the member with this name current.
    void SelectMember(const std::string& name) {
        ASSERT_EQ(ArchiveFirst(), 1);
        ArchiveMemberInformation info;
        do {
            ASSERT_EQ(ArchiveMemberInfo(info), 1);
            if (info.name == name) return;
        } while (ArchiveNext() == 0);
        FAIL() << "no member " << name;
    }
    fs::path exe() const { return scratch / "setup.exe"; }
    std::string destination() const { return InstallerPath(scratch.path() / "dest"); }

    ScratchFolder scratch;
};

TEST_F(ArchiveTest, WalksMembersWithBackslashNamesAndTheirInformation) {
    OpenWith({{"top.txt", "hello"}, {"sub/deeper/file.bin", Pattern(5000), false}});
    ArchiveMemberInformation info;
    ASSERT_EQ(ArchiveMemberInfo(info), 1);
    EXPECT_EQ(info.name, "top.txt");
    EXPECT_EQ(info.unpackedSize, 5u);
    EXPECT_EQ(info.externalAttributes, 0x20u);
    EXPECT_EQ(info.dosDateTime, 0x5A6B5C2Eu);
    ASSERT_EQ(ArchiveNext(), 0);
    ASSERT_EQ(ArchiveMemberInfo(info), 1);
    EXPECT_EQ(info.name, "sub\\deeper\\file.bin");
    EXPECT_EQ(info.packedSize, 5000u);
    EXPECT_NE(ArchiveNext(), 0);

    EXPECT_EQ(ArchiveOpen(exe().string()), 0) << "a second archive must not open";
    EXPECT_EQ(ArchiveCountMembers(exe().string()), 2);
    EXPECT_EQ(ArchiveTotalSize(exe().string()), 5005);
}

// A program image's headers (PE32 or PE32+) whose security entry is patched in later.
std::string ImageStub(bool plus) {
    std::string stub(1024, '\0');
    const auto put = [&](std::size_t at, std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i)
            stub[at + std::size_t(i)] = char(value >> (8 * i) & 0xFF);
    };
    stub[0] = 'M';
    stub[1] = 'Z';
    put(0x3C, 0x80, 4);
    stub.replace(0x80, 4, std::string("PE\0\0", 4));
    put(0x84 + 16, plus ? 240 : 224, 2); // size of the optional header
    put(0x98, plus ? 0x20B : 0x10B, 2);
    put(0x98 + (plus ? 108 : 92), 16, 4); // data directory entries
    return stub;
}

// Appends a signature-like table and points the security entry at it, as a signing
// tool does after the archive was written.
void AppendCertificateTable(const fs::path& exe, bool plus, const std::string& table) {
    std::string bytes = test_support::ReadFileBytes(exe);
    bytes.resize((bytes.size() + 7) / 8 * 8, '\0');
    const std::size_t entry = 0x98 + (plus ? 112 : 96) + 4 * 8;
    const auto put = [&](std::size_t at, std::uint64_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + std::size_t(i)] = char(value >> (8 * i) & 0xFF);
    };
    put(entry, bytes.size());
    put(entry + 4, table.size());
    test_support::WriteFileBytes(exe, bytes + table);
}

// A signature after the archive, of any size and whatever bytes it holds (here a
// false end record of its own, and more than minizip's 64 KB search window), is
// never read as part of the archive.
TEST_F(ArchiveTest, ASignatureAfterTheArchiveIsNeverTakenForIt) {
    const std::string falseEnd = std::string("PK\x05\x06", 4) + std::string(18, '\0');
    const std::vector<std::pair<const char*, std::string>> tables = {
        {"small", falseEnd + Pattern(2000)},
        {"long chain and time stamp", Pattern(30000) + falseEnd + Pattern(50000)},
        {"false end record last", Pattern(90000) + falseEnd},
    };
    for (const bool plus : {false, true}) {
        for (const auto& [what, table] : tables) {
            SCOPED_TRACE(std::string(what) + (plus ? ", PE32+" : ", PE32"));
            WriteInstallerFixture(exe(), ImageStub(plus),
                                  {{"top.txt", "hello"}, {"b.bin", Pattern(9000)}});
            AppendCertificateTable(exe(), plus, table);
            ASSERT_EQ(ArchiveOpen(exe().string()), 1);
            EXPECT_EQ(ArchiveCountMembers(exe().string()), 2);
            EXPECT_EQ(ArchiveTotalSize(exe().string()), 9005);
            ASSERT_EQ(ArchiveFirst(), 1);
            ASSERT_EQ(ArchiveNext(), 0);
            std::string data(9000, '\0');
            EXPECT_EQ(ArchiveReadMember(data.data(), 9000), ArchiveOk);
            EXPECT_EQ(data, Pattern(9000));
            ArchiveClose();
        }
    }
}

// A security entry that points outside the file is no signature: the archive is
// looked for in the whole file, as in an unsigned installer.
TEST_F(ArchiveTest, AnImpossibleSecurityEntryIsIgnored) {
    WriteInstallerFixture(exe(), ImageStub(false), {{"top.txt", "hello"}});
    std::string bytes = test_support::ReadFileBytes(exe());
    const std::size_t entry = 0x98 + 96 + 4 * 8;
    bytes[entry + 3] = char(0x7F); // offset far beyond the end
    bytes[entry + 4] = char(0x10);
    test_support::WriteFileBytes(exe(), bytes);
    EXPECT_EQ(ArchiveCountMembers(exe().string()), 1);
}

TEST_F(ArchiveTest, PathOperationsReportMinusOneWithoutAnArchive) {
    test_support::WriteFileBytes(exe(), Stub);
    EXPECT_EQ(ArchiveOpen(exe().string()), 0);
    EXPECT_EQ(ArchiveCountMembers(exe().string()), -1);
    EXPECT_EQ(ArchiveTotalSize(exe().string()), -1);
    EXPECT_EQ(ArchiveTotalSize((scratch / "missing.exe").string()), -1);
}

TEST_F(ArchiveTest, ReadMemberChecksTheCrcAndTheLength) {
    const std::string text = "[Information]\r\nName=English\r\n";
    OpenWith({{"good", text},
              FixtureMember("damaged", text).WithCrc(0x12345678u),
              FixtureMember("short", text).WithStatedSize(4000u)});
    struct Case {
        const char* member;
        std::uint32_t size;
        int expected;
    } cases[] = {{"good", std::uint32_t(text.size()), ArchiveOk},
                 {"damaged", std::uint32_t(text.size()), ArchiveCrcMismatch},
                 {"short", 4000u, ArchiveFailed}};
    for (const Case& c : cases) {
        SelectMember(c.member);
        std::string buffer(c.size, '\0');
        EXPECT_EQ(ArchiveReadMember(buffer.data(), c.size), c.expected) << c.member;
    }
}

TEST_F(ArchiveTest, ExtractsWithOrWithoutFoldersAndReportsNewFolders) {
    const std::string data = Pattern(40000);
    OpenWith({{"app/data/values.bin", data}});
    std::vector<std::pair<std::string, float>> calls;
    ArchiveSetProgress([&](const std::string& text, float percent) {
        calls.emplace_back(text, percent);
        return 1;
    });
    fs::create_directories(scratch / "dest" / "app");

    ASSERT_EQ(ArchiveExtractMember(destination(), 1), ArchiveOk);
    EXPECT_EQ(ReadFileBytes(scratch / "dest/app/data/values.bin"), data);
    const std::string target = destination() + "\\app\\data\\values.bin";
    const std::vector<std::pair<std::string, float>> expected = {
        {destination() + "\\app\\data\\", 100.0f},
        {target, float(16384 * 100.0 / 40000)},
        {target, float(32768 * 100.0 / 40000)},
        {target, 100.0f},
    };
    EXPECT_EQ(calls, expected) << "only the folder that did not exist is reported";

    calls.clear();
    ASSERT_EQ(ArchiveExtractMember(destination() + "\\flat\\", 0), ArchiveOk);
    EXPECT_EQ(ReadFileBytes(scratch / "dest/flat/values.bin"), data);
    EXPECT_EQ(calls.front().first, destination() + "\\flat\\");
}

TEST_F(ArchiveTest, CallbackStopEndsWithAPartialFileOr255AtAFolder) {
    OpenWith({{"big/file.bin", Pattern(50000)}});
    int chunks = 0;
    ArchiveSetProgress([&](const std::string& text, float) {
        if (text.back() == '\\') return 1;
        return ++chunks == 2 ? ArchiveStopValue : 1;
    });
    EXPECT_EQ(ArchiveExtractMember(destination(), 1), ArchiveStopped);
    EXPECT_EQ(fs::file_size(scratch / "dest/big/file.bin"), 2u * 16384u)
        << "the partial file stays";

    ArchiveSetProgress([](const std::string&, float) { return ArchiveStopValue; });
    EXPECT_EQ(ArchiveExtractMember(destination() + "\\other", 1), ArchiveStopped);
    EXPECT_FALSE(fs::exists(scratch / "dest/other/big/file.bin"));
}

TEST_F(ArchiveTest, ReplacesAReadOnlyFileAndAppliesAttributesAndTime) {
    OpenWith({FixtureMember("ro.txt", "new contents").WithAttributes(0x21), {"rw.txt", "plain"}});
    fs::create_directories(scratch / "dest");
    test_support::WriteFileBytes(scratch / "dest/ro.txt", "old contents that are longer");
    fs::permissions(scratch / "dest/ro.txt",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);

    ASSERT_EQ(ArchiveExtractMember(destination(), 1), ArchiveOk);
    EXPECT_EQ(ReadFileBytes(scratch / "dest/ro.txt"), "new contents");
    EXPECT_EQ(fs::status(scratch / "dest/ro.txt").permissions() & fs::perms::owner_write,
              fs::perms::none)
        << "the member says read-only";
    ASSERT_EQ(ArchiveNext(), 0);
    ASSERT_EQ(ArchiveExtractMember(destination(), 1), ArchiveOk);
    EXPECT_NE(fs::status(scratch / "dest/rw.txt").permissions() & fs::perms::owner_write,
              fs::perms::none);

    // 2025-03-11 11:33:28 local time, as the DOS stamp says.
    const auto written = fs::last_write_time(scratch / "dest/rw.txt");
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::file_clock::to_sys(written).time_since_epoch())
                             .count();
    std::tm local{};
    local.tm_year = 125;
    local.tm_mon = 2;
    local.tm_mday = 11;
    local.tm_hour = 11;
    local.tm_min = 33;
    local.tm_sec = 28;
    local.tm_isdst = -1;
    EXPECT_EQ(seconds, std::int64_t(std::mktime(&local)));
}

TEST_F(ArchiveTest, DamagedMemberIsWrittenAndReported) {
    OpenWith({FixtureMember("bad.txt", "some data").WithCrc(0xDEADBEEFu)});
    EXPECT_EQ(ArchiveExtractMember(destination(), 1), ArchiveCrcMismatch);
    EXPECT_EQ(ReadFileBytes(scratch / "dest/bad.txt"), "some data");
}

TEST_F(ArchiveTest, UnwritableTargetGives253) {
    OpenWith({{"sub/file.txt", "x"}});
    fs::create_directories(scratch / "dest/sub/file.txt"); // a folder where the file should go
    EXPECT_EQ(ArchiveExtractMember(destination(), 1), ArchiveCannotCreate);
}

TEST_F(ArchiveTest, FolderEntryCreatesTheFolderOnly) {
    OpenWith({{"empty/", ""}});
    EXPECT_EQ(ArchiveExtractMember(destination(), 1), ArchiveOk);
    EXPECT_TRUE(fs::is_directory(scratch / "dest/empty"));
}

TEST_F(ArchiveTest, NamesThatLeaveTheDestinationAreRefused) {
    const char* names[] = {"../escaped.txt",  "a/../../escaped.txt", "/abs.txt",
                           "\\abs.txt",       "C:\\escaped.txt",     "c:escaped.txt",
                           "file.txt:stream", "..\\escaped.txt",     "a\\..\\.."};
    std::vector<FixtureMember> members;
    for (const char* name : names)
        members.emplace_back(name, "bad");
    OpenWith(members);
    fs::create_directories(scratch / "dest");
    int index = 0;
    do {
        EXPECT_EQ(ArchiveExtractMember(destination(), 1), ArchiveCannotCreate) << names[index];
        EXPECT_EQ(ArchiveExtractMember(destination(), 0), ArchiveCannotCreate) << names[index];
        ++index;
    } while (ArchiveNext() == 0);
    EXPECT_EQ(index, int(std::size(names)));
    EXPECT_FALSE(fs::exists(scratch / "escaped.txt"));
    EXPECT_TRUE(fs::is_empty(scratch / "dest"));
}

TEST_F(ArchiveTest, NameWithAZeroByteIsRefusedBeforeTouchingAnything) {
    // minizip writes names as C strings: the zero byte is patched in afterwards, in the
    // local and the central header alike.
    WriteInstallerFixture(exe(), Stub, {{"..#x.txt", "bad"}, {"docs/lpt1.txt", "printer"}});
    std::string bytes = ReadFileBytes(exe());
    for (std::size_t at; (at = bytes.find("..#x.txt")) != std::string::npos;)
        bytes[at + 2] = '\0';
    test_support::WriteFileBytes(exe(), bytes);
    ASSERT_EQ(ArchiveOpen(exe().string()), 1);
    ASSERT_EQ(ArchiveFirst(), 1);
    ArchiveMemberInformation info;
    ASSERT_EQ(ArchiveMemberInfo(info), 1);
    ASSERT_EQ(info.name, std::string("..\0x.txt", 8));

    // Cut at the zero byte the target would be the destination's parent, whose
    // attributes extraction must not clear.
    const fs::path parent = scratch / "parent";
    fs::create_directories(parent / "dest");
    fs::permissions(parent, fs::perms::owner_write, fs::perm_options::remove);
    const auto before = fs::status(parent).permissions();
    EXPECT_EQ(ArchiveExtractMember(InstallerPath(parent / "dest"), 1), ArchiveCannotCreate);
    EXPECT_EQ(ArchiveExtractMember(InstallerPath(parent / "dest"), 0), ArchiveCannotCreate);
    EXPECT_EQ(fs::status(parent).permissions(), before);

    // A device name is refused too rather than written to the device.
    ASSERT_EQ(ArchiveNext(), 0);
    EXPECT_EQ(ArchiveExtractMember(InstallerPath(parent / "dest"), 1), ArchiveCannotCreate);
    EXPECT_TRUE(fs::is_empty(parent / "dest"));
}

TEST(ArchiveMemberName, SafetyTable) {
    const std::pair<std::string, bool> cases[] = {
        {"file.txt", true},
        {"a\\b\\c.txt", true},
        {"a/b/c.txt", true},
        {"..file", true},
        {"file..", false}, // Windows drops the final dots: another name
        {"a\\...\\b", false},
        {"folder\\", true},
        {"", false},
        {"..", false},
        {"..\\x", false},
        {"a/../x", false},
        {"a\\..", false},
        {"\\x", false},
        {"/x", false},
        {"C:\\x", false},
        {"a:b", false},
        // bytes the file API would cut at or cannot take
        {std::string("..\0x", 4), false},
        {std::string("a\0b.txt", 7), false},
        {"tab\there.txt", false},
        {"line\nbreak", false},
        {"\x1F.txt", false},
        {"caf\xE9.txt", true},
        {"del\x7F.txt", false},
        {"docs.\\file.txt", false},
        {"file.txt ", false},
        {"what?.txt", false},
        {"dots...txt", true},
        {"docs\\.\\file.txt", true},
        // devices, in any letter case, with or without extension, in any element
        {"CON", false},
        {"con.txt", false},
        {"docs\\lpt1.txt", false},
        {"Aux\\file.txt", false},
        {"nul.tar.gz", false},
        {"PRN ", false},
        {"com9", false},
        {"LPT\xB9.txt", false},
        {"conin$", false},
        {"COM0.txt", true},
        {"console.txt", true},
        {"lpt10.txt", true},
        {"nully", true},
        {"my.con", true},
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(ArchiveMemberNameIsSafe(name), safe) << name;
}

TEST(DiskSpaceTest, ModesAndFailures) {
    const std::string here = InstallerPath(fs::temp_directory_path());
    const std::int64_t total = DiskSpace(here, "t");
    const std::int64_t free = DiskSpace(here, "F");
    EXPECT_GT(total, 0);
    EXPECT_GE(free, 0);
    EXPECT_LE(free, total);
    EXPECT_GE(DiskSpace(here, "u"), 0);
    EXPECT_EQ(DiskSpace(here, "x"), -1);
    EXPECT_EQ(DiskSpace(here, "free"), -1);
    EXPECT_EQ(DiskSpace(InstallerPath(fs::temp_directory_path() / "no such folder"), "t"), -1);
    EXPECT_GT(FixedDrivesFreeSpace(), 0);
}

} // namespace
} // namespace installer
