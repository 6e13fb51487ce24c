// Installers whose archive other tools wrote: Info-ZIP's zip appended with cat,
// and Python's zipfile (stored, deflated, data descriptors, a comment, offsets
// from the archive or from the executable). Native only: the tools run here.
#include "installer/setup/archive.h"
#include "installer/setup/installer_data.h"
#include "installer/setup/tests/archive_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace installer {
namespace {

namespace fs = std::filesystem;
using test_support::ReadFileBytes;
using test_support::ScratchFolder;
using test_support::WriteFileBytes;

const std::string Folder = "_$_INSTALLER_Data_0000001_$_";
const std::string Script = "[GeneralInformation]\r\nProgramName=Demo\r\n";
const std::string Language = "[Information]\r\nName=English\r\n";
const std::string Payload(70000, 'p');

int RunShell(const std::string& command) {
    return std::system(command.c_str());
}

// Loads the installer, then extracts every payload member and compares it.
void ExpectLoadsAndExtracts(const fs::path& exe, const fs::path& destination, int payloadMembers) {
    ASSERT_EQ(LoadInstallerData(exe.string(), [] { return std::int64_t(1) << 40; }),
              InstallerDataResult::Loaded);
    EXPECT_EQ(LoadedInstallerData().scriptText, Script);
    ASSERT_EQ(LoadedInstallerData().languages.size(), 1u);
    EXPECT_EQ(LoadedInstallerData().languages[0].name, "English");

    ASSERT_EQ(ArchiveOpen(exe.string()), 1);
    ASSERT_EQ(ArchiveFirst(), 1);
    int extracted = 0;
    do {
        ArchiveMemberInformation info;
        ASSERT_EQ(ArchiveMemberInfo(info), 1);
        if (info.name.find(LoadedInstallerData().dataFolderName) != std::string::npos) continue;
        EXPECT_EQ(ArchiveExtractMember(test_support::InstallerPath(destination), 1), ArchiveOk)
            << info.name;
        ++extracted;
    } while (ArchiveNext() == 0);
    ArchiveClose();
    EXPECT_EQ(extracted, payloadMembers);
    EXPECT_EQ(ReadFileBytes(destination / "Demo.exe"), Payload);
    EXPECT_EQ(ReadFileBytes(destination / "sub" / "notes.txt"), "notes");
}

TEST(ExternalArchives, InfoZipArchiveAppendedWithCat) {
    ScratchFolder scratch;
    const fs::path tree = scratch / "tree";
    fs::create_directories(tree / Folder / "Config");
    fs::create_directories(tree / Folder / "Languages");
    fs::create_directories(tree / "sub");
    WriteFileBytes(tree / Folder / "Config" / "Script.kvs", Script);
    WriteFileBytes(tree / Folder / "Languages" / "English.lng", Language);
    WriteFileBytes(tree / "Demo.exe", Payload);
    WriteFileBytes(tree / "sub" / "notes.txt", "notes");
    WriteFileBytes(scratch / "stub.exe", "MZ" + std::string(5000, 's'));
    // zip -r adds folder entries too: they count as data members or extract as folders.
    ASSERT_EQ(RunShell("cd '" + tree.string() + "' && zip -q -r -X ../archive.zip '" + Folder +
                       "' Demo.exe sub"),
              0);
    ASSERT_EQ(RunShell("cat '" + (scratch / "stub.exe").string() + "' '" +
                       (scratch / "archive.zip").string() + "' > '" +
                       (scratch / "setup.exe").string() + "'"),
              0);
    ExpectLoadsAndExtracts(scratch / "setup.exe", scratch / "out",
                           3); // "sub/" is a member of its own
    EXPECT_EQ(LoadedInstallerData().dataMemberCount, 5);
}

TEST(ExternalArchives, PythonZipfileVariants) {
    struct Case {
        const char* what;
        const char* open; // how the script opens the archive
        const char* compression;
    } cases[] = {
        {"stored, offsets from the executable", "z = zipfile.ZipFile(sys.argv[1], 'a')",
         "zipfile.ZIP_STORED"},
        {"deflated with a comment", "z = zipfile.ZipFile(sys.argv[1], 'a')",
         "zipfile.ZIP_DEFLATED"},
        {"data descriptors, offsets from the archive",
         "out = open(sys.argv[1], 'ab')\nclass Stream:\n  def write(self, b): return "
         "out.write(b)\n  def flush(self): out.flush()\n"
         "z = zipfile.ZipFile(Stream(), 'w')",
         "zipfile.ZIP_DEFLATED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder scratch;
        const fs::path exe = scratch / "setup.exe";
        WriteFileBytes(exe, "MZ" + std::string(3000, 's'));
        const std::string script =
            std::string("import sys, zipfile\n") + c.open + "\n" + "members = [('" + Folder +
            "/Config/Script.kvs', b'[GeneralInformation]\\r\\nProgramName=Demo\\r\\n'),\n"
            "  ('" +
            Folder +
            "/Languages/English.lng', b'[Information]\\r\\nName=English\\r\\n'),\n"
            "  ('Demo.exe', b'p' * 70000), ('sub/notes.txt', b'notes')]\n"
            "for name, data in members:\n"
            "  info = zipfile.ZipInfo(name, (2024, 1, 2, 3, 4, 6))\n"
            "  info.compress_type = " +
            c.compression +
            "\n"
            "  with z.open(info, 'w') as member:\n"
            "    member.write(data)\n"
            "z.comment = b'built by a test'\n"
            "z.close()\n";
        WriteFileBytes(scratch / "make.py", script);
        ASSERT_EQ(RunShell("/usr/bin/python3 '" + (scratch / "make.py").string() + "' '" +
                           exe.string() + "'"),
                  0);
        ExpectLoadsAndExtracts(exe, scratch / "out", 2);
    }
}

} // namespace
} // namespace installer
