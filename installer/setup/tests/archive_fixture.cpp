#include "installer/setup/tests/archive_fixture.h"

#include <zip.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <random>
#include <string>
#include <tuple>

namespace installer::test_support {

void WriteInstallerFixture(const std::filesystem::path& path, const std::string& stubBytes,
                           const std::vector<FixtureMember>& members) {
    WriteFileBytes(path, stubBytes);
    zipFile zip = zipOpen64(path.string().c_str(),
                            stubBytes.empty() ? APPEND_STATUS_CREATE : APPEND_STATUS_CREATEAFTER);
    ASSERT_NE(zip, nullptr);
    for (const FixtureMember& member : members) {
        zip_fileinfo info{};
        info.dosDate = member.dosDateTime;
        info.external_fa = member.externalAttributes;
        const bool raw = member.storedCrc || member.statedSize;
        const int method = raw || !member.deflate || member.unknownMethod ? 0 : Z_DEFLATED;
        ASSERT_EQ(zipOpenNewFileInZip2(zip, member.name.c_str(), &info, nullptr, 0, nullptr, 0,
                                       nullptr, method, method ? Z_DEFAULT_COMPRESSION : 0,
                                       raw ? 1 : 0),
                  ZIP_OK);
        if (!member.data.empty()) {
            ASSERT_EQ(zipWriteInFileInZip(zip, member.data.data(), unsigned(member.data.size())),
                      ZIP_OK);
        }
        if (raw) {
            const auto realCrc = crc32(0L, reinterpret_cast<const Bytef*>(member.data.data()),
                                       uInt(member.data.size()));
            ASSERT_EQ(zipCloseFileInZipRaw(
                          zip, member.statedSize.value_or(std::uint32_t(member.data.size())),
                          member.storedCrc.value_or(std::uint32_t(realCrc))),
                      ZIP_OK);
        } else {
            ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
        }
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
    if (std::none_of(members.begin(), members.end(),
                     [](const FixtureMember& member) { return member.unknownMethod; }))
        return;
    // The writer knows no other method: the stored members' headers are given one.
    std::string bytes = ReadFileBytes(path);
    for (const FixtureMember& member : members) {
        if (!member.unknownMethod) continue;
        // Local header: method at 8, name at 30; central entry: method at 10, name at 46.
        for (const auto& [signature, methodAt, nameAt] :
             {std::tuple<std::string, std::size_t, std::size_t>{"PK\x03\x04", 8, 30},
              {"PK\x01\x02", 10, 46}}) {
            for (std::size_t at = bytes.find(signature); at != std::string::npos;
                 at = bytes.find(signature, at + 4)) {
                if (bytes.compare(at + nameAt, member.name.size(), member.name) != 0) continue;
                bytes[at + methodAt] = 14;
                bytes[at + methodAt + 1] = 0;
            }
        }
    }
    WriteFileBytes(path, bytes);
}

std::filesystem::path WriteProbeInstaller(const std::filesystem::path& path,
                                          const std::filesystem::path& stubFile,
                                          const std::string& script,
                                          const std::string& englishTexts,
                                          std::vector<FixtureMember> payload) {
    const std::string folder = "_$_INSTALLER_Data_0000001_$_\\";
    std::vector<FixtureMember> members{{folder + "Config\\Script.kvs", script},
                                       {folder + "Languages\\English.lng", englishTexts}};
    for (auto& member : payload)
        members.push_back(std::move(member));
    WriteInstallerFixture(path, ReadFileBytes(stubFile), members);
    return path;
}

std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string InstallerPath(const std::filesystem::path& path) {
    std::string text = path.string();
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

ScratchFolder::ScratchFolder() {
    static std::atomic<int> counter{0};
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("archive-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string MakeBitmapFile(int width, int height, int bitsPerPixel) {
    const int stride = ((width * bitsPerPixel + 31) / 32) * 4;
    const std::uint32_t pixelBytes = std::uint32_t(stride * height);
    const std::uint32_t paletteBytes = bitsPerPixel <= 8 ? 4u << bitsPerPixel : 0;
    std::string file;
    auto put16 = [&](std::uint32_t v) {
        file += char(v & 0xFF);
        file += char((v >> 8) & 0xFF);
    };
    auto put32 = [&](std::uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    file += "BM";
    put32(54 + paletteBytes + pixelBytes);
    put32(0);
    put32(54 + paletteBytes);
    put32(40);
    put32(std::uint32_t(width));
    put32(std::uint32_t(height));
    put16(1);
    put16(std::uint32_t(bitsPerPixel));
    put32(0);
    put32(pixelBytes);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    for (std::uint32_t i = 0; i < paletteBytes / 4; ++i)
        put32(i * 0x010101u & 0xFFFFFFu);
    file.append(pixelBytes, char(0x80));
    return file;
}

} // namespace installer::test_support
