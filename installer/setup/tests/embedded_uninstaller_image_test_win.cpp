#include "installer/setup/embedded_uninstaller_image.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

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

} // namespace
} // namespace installer
