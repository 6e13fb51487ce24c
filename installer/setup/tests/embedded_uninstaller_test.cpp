#include "installer/setup/embedded_uninstaller.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(EmbeddedUninstaller, IsTheBuiltUninstallerByteForByte) {
    HMODULE stub = ::LoadLibraryExA(SETUPSTUB_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(stub);
    HRSRC resource = ::FindResourceA(stub, MAKEINTRESOURCEA(UNINSTALLER_RESOURCE_ID),
                                     MAKEINTRESOURCEA(10) /* RT_RCDATA */);
    ASSERT_TRUE(resource);
    const DWORD size = ::SizeofResource(stub, resource);
    const void* bytes = ::LockResource(::LoadResource(stub, resource));
    ASSERT_TRUE(bytes);
    const std::string embedded(static_cast<const char*>(bytes), size);
    ::FreeLibrary(stub);

    const std::string built = ReadFile(UNINST_EXE);
    ASSERT_FALSE(built.empty());
    EXPECT_TRUE(embedded == built)
        << "embedded " << embedded.size() << " bytes, built " << built.size();
}

} // namespace
