/*
 * Tests LoadInstallerData, which reads the members of an archive placed after an executable stub.
 * Each fixture test writes setup.exe into a scratch folder with the chosen members. It then loads
 * it with a callback that reports free space, and checks both the result code and the
 * InstallerData that LoadedInstallerData returns. Most tests also check that the archive is closed
 * once loading ends. Two tests with no fixture cover the member size bound and the recognition of
 * data folder names.
 */
#include "installer/setup/archive.h"
#include "installer/setup/installer_data.h"
#include "installer/setup/tests/archive_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace installer {
namespace {

using test_support::FixtureMember;
using test_support::MakeBitmapFile;
using test_support::ScratchFolder;

// Bytes written ahead of the archive; they begin with MZ, as an executable does.
const std::string Stub = "MZ" + std::string(2000, 's');
// Seven digits between the markers, as IsInstallerDataFolderName requires (see the last test).
const std::string Folder = "_$_INSTALLER_Data_0000001_$_";
const std::string Script = "[GeneralInformation]\r\nProgramName=Demo\r\n";
const std::string English =
    "[Information]\r\nName=English\r\n[LanguageDataInstaller]\r\nl1=Error\r\n";
const std::string German = "[Information]\r\nName = Deutsch\r\n";
// 2^50 bytes, so the free space check passes unless a test supplies a smaller amount.
constexpr std::int64_t Plenty = std::int64_t(1) << 50;

// Data("/Config/Script.kvs", s) names the member "_$_INSTALLER_Data_0000001_$_/Config/Script.kvs".
FixtureMember Data(const std::string& below, const std::string& bytes) {
    return FixtureMember(Folder + below, bytes);
}

class LoadInstallerDataTest : public ::testing::Test {
protected:
    // Closing here keeps an archive left open by a failed assertion from reaching the next test.
    void TearDown() override { ArchiveClose(); }

    // Each call rewrites setup.exe, so one test can load several fixtures in turn; the lambda
    // captures freeSpace by value and stands in for the disk query.
    InstallerDataResult Load(const std::vector<FixtureMember>& members,
                             std::int64_t freeSpace = Plenty) {
        test_support::WriteInstallerFixture(exe(), Stub, members);
        return LoadInstallerData(exe().string(), [=] { return freeSpace; });
    }
    std::filesystem::path exe() const { return scratch / "setup.exe"; }

    ScratchFolder scratch;
};

TEST_F(LoadInstallerDataTest, LoadsEveryDataMemberInArchiveOrder) {
    const std::vector<FixtureMember> members = {
        Data("/Config/Script.kvs", Script),
        Data("/Config/Wizard.bmp", MakeBitmapFile(155, 310)),
        Data("/Config/Header.bmp", MakeBitmapFile(500, 60)),
        Data("/Config/Background.bmp", MakeBitmapFile(8, 8)),
        Data("/Config/Information.bin", std::string("Read me\0ignored after the zero", 30)),
        Data("/Config/License.bin", "Licence text"),
        Data("/Languages/English.lng", English),
        Data("/Languages/German.lng", German),
        Data("/Config/Unknown.txt", "only counted"),
        Data("/Config/Empty.bin", ""),
        FixtureMember("Demo.exe", "payload"),
        Data("/Languages/After.lng", "[Information]\r\nName=Too late\r\n"),
    };
    ASSERT_EQ(Load(members), InstallerDataResult::Loaded);
    const InstallerData& data = LoadedInstallerData();
    EXPECT_EQ(data.dataFolderName, Folder);
    // The ten members before Demo.exe are counted, including Unknown.txt and Empty.bin; After.lng
    // follows the payload and is not counted.
    EXPECT_EQ(data.dataMemberCount, 10) << "members after the first payload member are not counted";
    // The needed space is expected to include every member, even the payload and the language file
    // after it.
    std::int64_t total = 0;
    for (const auto& member : members)
        total += std::int64_t(member.data.size());
    EXPECT_EQ(data.neededSpace, total);
    EXPECT_EQ(data.scriptText, Script);
    ASSERT_TRUE(data.wizardPicture);
    EXPECT_EQ(data.wizardPicture->width, 155);
    ASSERT_TRUE(data.headerPicture);
    EXPECT_EQ(data.headerPicture->height, 60);
    EXPECT_TRUE(data.backgroundPicture);
    // The constructor with length 30 keeps the bytes after the zero at index 7; the loaded text is
    // expected to stop at that zero.
    EXPECT_EQ(data.informationText, "Read me");
    EXPECT_EQ(data.licenseText, "Licence text");
    // After.lng is not loaded, and "Name = Deutsch" is expected to yield the name without the
    // spaces around the equals sign.
    ASSERT_EQ(data.languages.size(), 2u);
    EXPECT_EQ(data.languages[0].name, "English");
    EXPECT_EQ(data.languages[0].text, English);
    EXPECT_EQ(data.languages[1].name, "Deutsch");
    EXPECT_FALSE(ArchiveIsOpen());
}

TEST_F(LoadInstallerDataTest, OutcomesOfDamagedOrIncompleteInstallers) {
    const FixtureMember script = Data("/Config/Script.kvs", Script);
    const FixtureMember english = Data("/Languages/English.lng", English);
    struct Case {
        const char* what;
        std::vector<FixtureMember> members;
        InstallerDataResult expected;
    };
    // A missing script gives NoScript only when a language file was found; with no data members at
    // all, NoLanguageFiles is reported. Member names are matched case-sensitively, but backslash
    // separators are accepted. A bad CRC or stated size on the script or header is fatal. A
    // damaged licence or an undecodable picture still loads.
    const std::vector<Case> cases = {
        {"payload first",
         {FixtureMember("Demo.exe", "x"), script, english},
         InstallerDataResult::NoLanguageFiles},
        {"no script", {english}, InstallerDataResult::NoScript},
        {"empty script", {Data("/Config/Script.kvs", ""), english}, InstallerDataResult::NoScript},
        {"script in small letters",
         {Data("/Config/script.kvs", Script), english},
         InstallerDataResult::NoScript},
        {"six-digit folder",
         {FixtureMember("_$_INSTALLER_Data_000001_$_/Config/Script.kvs", Script),
          FixtureMember("_$_INSTALLER_Data_000001_$_/Languages/E.lng", English)},
         InstallerDataResult::NoLanguageFiles},
        {"backslash names",
         {FixtureMember(Folder + "\\Config\\Script.kvs", Script), english},
         InstallerDataResult::Loaded},
        {"script CRC damaged",
         {Data("/Config/Script.kvs", Script).WithCrc(1), english},
         InstallerDataResult::Corrupted},
        {"header CRC damaged",
         {script, Data("/Config/Header.bmp", MakeBitmapFile(500, 60)).WithCrc(7), english},
         InstallerDataResult::Corrupted},
        {"script size lies",
         {Data("/Config/Script.kvs", Script).WithStatedSize(0xFFFFFFF0u), english},
         InstallerDataResult::Corrupted},
        {"licence CRC damaged",
         {script, Data("/Config/License.bin", "Licence").WithCrc(3), english},
         InstallerDataResult::Loaded},
        {"undecodable wizard picture",
         {script, Data("/Config/Wizard.bmp", "BM but not really"), english},
         InstallerDataResult::Loaded},
        {"payload between data members",
         {script, FixtureMember("Demo.exe", "x"), english},
         InstallerDataResult::NoLanguageFiles},
    };
    // Every case overwrites the same setup.exe, so no case depends on an earlier one.
    for (const Case& c : cases)
        EXPECT_EQ(Load(c.members), c.expected) << c.what;
    EXPECT_FALSE(ArchiveIsOpen());
}

// The licence text is kept even though its CRC fails, the bad picture leaves wizardPicture empty,
// and all four data members are still counted.
TEST_F(LoadInstallerDataTest, DamagedLicenceIsKeptAsReadAndBadPictureIsEmpty) {
    ASSERT_EQ(
        Load({Data("/Config/Script.kvs", Script), Data("/Config/License.bin", "Licence").WithCrc(3),
              Data("/Config/Wizard.bmp", "BM but not really"), Data("/Languages/E.lng", English)}),
        InstallerDataResult::Loaded);
    EXPECT_EQ(LoadedInstallerData().licenseText, "Licence");
    EXPECT_FALSE(LoadedInstallerData().wizardPicture);
    EXPECT_EQ(LoadedInstallerData().dataMemberCount, 4);
}

TEST_F(LoadInstallerDataTest, ExecutableWithoutArchiveHasNoValidData) {
    // Only the stub is written, so there is no archive to find.
    test_support::WriteFileBytes(exe(), Stub);
    EXPECT_EQ(LoadInstallerData(exe().string(), [] { return Plenty; }),
              InstallerDataResult::NoValidData);
    EXPECT_STREQ(InstallerDataMessage(InstallerDataResult::NoValidData),
                 "This installer doesn't contain valid data.");
}

TEST_F(LoadInstallerDataTest, NeededSpaceAbove4GiBIsComparedAs64Bit) {
    // Two payload members that claim 3.75 GiB each: 7.5 GiB needed in all.
    const std::vector<FixtureMember> members = {
        Data("/Config/Script.kvs", Script), Data("/Languages/E.lng", English),
        FixtureMember("big1.bin", "x").WithStatedSize(0xF0000000u),
        FixtureMember("big2.bin", "y").WithStatedSize(0xF0000000u)};
    const std::int64_t gib = std::int64_t(1) << 30;
    // 2 * 0xF0000000 is 8053063680 bytes, about 7.5 GiB, which is beyond 32 bits. 7 GiB free falls
    // short, and 8 GiB is enough.
    EXPECT_EQ(Load(members, 7 * gib), InstallerDataResult::NotEnoughSpace);
    EXPECT_EQ(Load(members, 8 * gib), InstallerDataResult::Loaded);
    // The payload members count at their stated sizes, and the data members at their real lengths.
    EXPECT_EQ(LoadedInstallerData().neededSpace,
              2 * std::int64_t(0xF0000000u) + std::int64_t(Script.size() + English.size()));
}

TEST_F(LoadInstallerDataTest, HugeStatedSizeIsRefusedBeforeAnythingIsAllocated) {
    // 4 MiB that deflate cannot shrink makes a stated 3.75 GiB plausible by the ratio
    // test; a 32-bit string cannot even be asked for that much.
    std::string noise(std::size_t(4) << 20, '\0');
    // A linear congruential generator; the top byte of each state fills one byte of noise.
    std::uint32_t state = 12345;
    for (char& c : noise) {
        state = state * 1103515245u + 12345u;
        c = char(state >> 24);
    }
    test_support::WriteInstallerFixture(
        exe(), Stub, {Data("/Config/Script.kvs", noise), Data("/Languages/E.lng", English)});
    std::string bytes = test_support::ReadFileBytes(exe());
    // The end record gives where the central directory starts.
    const std::size_t end = bytes.rfind("PK\x05\x06");
    ASSERT_NE(end, std::string::npos);
    std::size_t central = 0;
    // The offset is built from byte 3 down to byte 0, since the field is little-endian.
    for (int i = 3; i >= 0; --i)
        central = central << 8 | std::uint8_t(bytes[end + 16 + std::size_t(i)]);
    // Confirms that the offset, read as a position in the whole file, lands on a central directory
    // header.
    ASSERT_EQ(bytes.compare(central, 4, "PK\x01\x02"), 0);
    // Bytes 24 to 27 of a central directory header hold the uncompressed size; 0xF0000000 is
    // written there in little-endian order.
    for (int i = 0; i < 4; ++i) // the unpacked size of the first member
        bytes[central + 24 + std::size_t(i)] = char((0xF0000000u >> (8 * i)) & 0xFF);
    test_support::WriteFileBytes(exe(), bytes);

    // The oversized stated size must be reported as Corrupted, and the archive must be closed
    // afterwards.
    EXPECT_EQ(LoadInstallerData(exe().string(), [] { return Plenty; }),
              InstallerDataResult::Corrupted);
    EXPECT_FALSE(ArchiveIsOpen());
}

TEST(InstallerDataSizes, DataMembersFitOneAllocationOfA32BitProcess) {
    // The bound is checked in 64 bits and stays below what a 32-bit string can hold.
    constexpr std::uint64_t largest32BitString = (std::uint64_t(1) << 31) - 1;
    // Checked at compile time, so a larger bound cannot be built.
    static_assert(kLargestDataMember < largest32BitString / 2);
    EXPECT_TRUE(DataMemberSizeIsReadable(kLargestDataMember));
    EXPECT_FALSE(DataMemberSizeIsReadable(kLargestDataMember + 1));
    // Sizes at and above 2^31 are refused, as is the largest 32-bit value.
    EXPECT_FALSE(DataMemberSizeIsReadable(0x80000000u));
    EXPECT_FALSE(DataMemberSizeIsReadable(0xFFFFFFFFu));
}

// The accepted names start and end with "_$_" and carry exactly seven digits before the closing
// marker; the text between the markers may vary.
TEST(InstallerDataFolderName, RecognisedByItsThreeTests) {
    const std::pair<const char*, bool> cases[] = {
        {"_$_INSTALLER_Data_0000001_$_", true},
        {"_$_X_Y_1234567_$_", true},
        {"_$_INSTALLER_Data_000001_$_", false},
        {"_$_INSTALLER_Data_00000001_$_", false},
        {"INSTALLER_Data_0000001_$_", false},
        {"_$_INSTALLER_Data_0000001", false},
        {"_$_", false},
        {"", false},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(IsInstallerDataFolderName(name), expected) << name;
}

} // namespace
} // namespace installer
