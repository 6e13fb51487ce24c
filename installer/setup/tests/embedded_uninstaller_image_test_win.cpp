#include "installer/setup/embedded_uninstaller_image_win.h"

#include "installer/setup/embedded_uninstaller.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace installer {
namespace {

TEST(EmbeddedUninstallerImage, IsTheBuiltUninstallerAndAbsentElsewhere) {
    const HMODULE stub = ::LoadLibraryExA(SETUPSTUB_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(stub);
    const std::string embedded(EmbeddedUninstallerImage(stub));
    ::FreeLibrary(stub);
    std::ifstream in(UNINST_EXE, std::ios::binary);
    const std::string built(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(built.empty());
    EXPECT_TRUE(embedded == built) << embedded.size() << " against " << built.size() << " bytes";
    // The test program itself carries no uninstaller.
    EXPECT_TRUE(EmbeddedUninstallerImage().empty());
}

// A stub whose packed uninstaller is damaged gives no program at all (the installer
// then says it could not write the uninstaller), never a broken one.
TEST(EmbeddedUninstallerImage, DamagedPackedFormGivesNothing) {
    const HMODULE stub = ::LoadLibraryExA(SETUPSTUB_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(stub);
    const HRSRC resource =
        ::FindResourceA(stub, MAKEINTRESOURCEA(UNINSTALLER_RESOURCE_ID), MAKEINTRESOURCEA(10));
    ASSERT_TRUE(resource);
    const auto* bytes = static_cast<const char*>(::LockResource(::LoadResource(stub, resource)));
    const std::string packed(bytes, ::SizeofResource(stub, resource));
    ::FreeLibrary(stub);

    std::string flipped = packed;
    flipped[packed.size() / 2] ^= 0x10;
    std::string tooLarge = packed;
    tooLarge[3] = '\x7f';
    std::string shortSize = packed;
    shortSize[0] = static_cast<char>(shortSize[0] - 1);
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"a flipped byte", flipped},
        {"a size beyond the limit", tooLarge},
        {"a size one byte short", shortSize},
        {"the stream cut short", packed.substr(0, packed.size() - 100)},
        {"only the size", packed.substr(0, 4)},
    };
    char folder[MAX_PATH];
    ASSERT_NE(::GetTempPathA(MAX_PATH, folder), 0u);
    const std::string copy = std::string(folder) + "damaged-stub.exe";
    for (const auto& [what, resourceBytes] : cases) {
        ASSERT_TRUE(::CopyFileA(SETUPSTUB_EXE, copy.c_str(), FALSE)) << what;
        // The copy keeps only the replaced resource: no second language of it remains.
        const HANDLE update = ::BeginUpdateResourceA(copy.c_str(), TRUE);
        ASSERT_TRUE(update) << what;
        ASSERT_TRUE(::UpdateResourceA(
            update, MAKEINTRESOURCEA(10), MAKEINTRESOURCEA(UNINSTALLER_RESOURCE_ID),
            MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), const_cast<char*>(resourceBytes.data()),
            static_cast<DWORD>(resourceBytes.size())))
            << what;
        ASSERT_TRUE(::EndUpdateResourceA(update, FALSE)) << what;
        const HMODULE damaged = ::LoadLibraryExA(copy.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_TRUE(damaged) << what;
        EXPECT_TRUE(EmbeddedUninstallerImage(damaged).empty()) << what;
        ::FreeLibrary(damaged);
    }
    ::DeleteFileA(copy.c_str());
}

} // namespace
} // namespace installer
