#include "installer/setup/embedded_uninstaller.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The resource holds the built uninstaller packed: its size, then one zlib stream
// that unpacks to it byte for byte, and is much smaller than it.
TEST(EmbeddedUninstaller, IsTheBuiltUninstallerPacked) {
    HMODULE stub = ::LoadLibraryExA(SETUPSTUB_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(stub);
    HRSRC resource = ::FindResourceA(stub, MAKEINTRESOURCEA(UNINSTALLER_RESOURCE_ID),
                                     MAKEINTRESOURCEA(10) /* RT_RCDATA */);
    ASSERT_TRUE(resource);
    const DWORD size = ::SizeofResource(stub, resource);
    const void* bytes = ::LockResource(::LoadResource(stub, resource));
    ASSERT_TRUE(bytes);
    const std::string packed(static_cast<const char*>(bytes), size);
    ::FreeLibrary(stub);

    const std::string built = ReadFile(UNINST_EXE);
    ASSERT_FALSE(built.empty());
    ASSERT_GT(packed.size(), 4u);
    const auto byte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(packed[i]));
    };
    EXPECT_EQ(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24, built.size());
    EXPECT_LT(packed.size(), built.size() * 2 / 3);

    std::string unpacked(built.size(), '\0');
    uLongf length = static_cast<uLongf>(unpacked.size());
    ASSERT_EQ(::uncompress(reinterpret_cast<Bytef*>(unpacked.data()), &length,
                           reinterpret_cast<const Bytef*>(packed.data()) + 4,
                           static_cast<uLong>(packed.size() - 4)),
              Z_OK);
    EXPECT_EQ(length, built.size());
    EXPECT_TRUE(unpacked == built) << "unpacked " << length << " bytes, built " << built.size();
}

} // namespace
