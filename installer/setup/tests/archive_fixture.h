// Builds small installer executables for the tests: stub bytes followed by a ZIP
// written with minizip, offsets counted from the start of the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace installer::test_support {

struct FixtureMember {
    FixtureMember(std::string memberName, std::string memberData, bool deflated = true)
        : name(std::move(memberName)), data(std::move(memberData)), deflate(deflated) {}
    FixtureMember& WithCrc(std::uint32_t crc) {
        storedCrc = crc;
        return *this;
    }
    FixtureMember& WithStatedSize(std::uint32_t size) {
        statedSize = size;
        return *this;
    }
    // Stored under a compression method the reader does not know (14): its data
    // cannot be opened.
    FixtureMember& WithUnknownMethod() {
        unknownMethod = true;
        return *this;
    }
    FixtureMember& WithAttributes(std::uint32_t attributes) {
        externalAttributes = attributes;
        return *this;
    }

    std::string name;
    std::string data;
    bool deflate = true;
    std::optional<std::uint32_t> storedCrc;  // a wrong CRC-32 to store instead of the real one
    std::optional<std::uint32_t> statedSize; // a wrong unpacked size to store (stored members)
    bool unknownMethod = false;
    std::uint32_t externalAttributes = 0x20; // archive bit
    std::uint32_t dosDateTime = 0x5A6B5C2E;  // 2025-03-11 11:33:28
};

void WriteInstallerFixture(const std::filesystem::path& path, const std::string& stubBytes,
                           const std::vector<FixtureMember>& members);

// A probe installer at `path`: the stub read from `stubFile`, then the script and the
// English texts where the installer reads them, then the payload members. Returns path.
std::filesystem::path WriteProbeInstaller(const std::filesystem::path& path,
                                          const std::filesystem::path& stubFile,
                                          const std::string& script,
                                          const std::string& englishTexts,
                                          std::vector<FixtureMember> payload);

std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

// The installer's "\"-separated form of a path, which the archive layer takes.
std::string InstallerPath(const std::filesystem::path& path);

// A fresh folder under the system's temporary folder, removed by the destructor.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// A bottom-up bitmap file of the given size (a grey colour table up to 8 bits), filled
// with one byte value.
std::string MakeBitmapFile(int width, int height, int bitsPerPixel = 24);

} // namespace installer::test_support
