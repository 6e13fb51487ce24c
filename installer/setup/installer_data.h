// The installer data: what the start-up loads once from the data folder of the
// appended archive, read by the later stages. Loading reports which of its fixed
// messages applies; showing it is the Windows start-up's job.
#pragma once

#include "installer/setup/installer_data_bitmap.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace installer {

struct LanguageFileEntry {
    std::string name;
    std::string text;
};

struct InstallerData {
    std::string dataFolderName; // without a trailing "\"
    int dataMemberCount = 0;
    std::int64_t neededSpace = 0;
    std::string scriptText;
    std::optional<BitmapPicture> wizardPicture;
    std::optional<BitmapPicture> headerPicture;
    std::optional<BitmapPicture> backgroundPicture;
    std::string informationText;
    std::string licenseText;
    std::vector<LanguageFileEntry> languages; // in archive order
};

// The process-wide record; filled by LoadInstallerData, only read afterwards.
InstallerData& LoadedInstallerData();

enum class InstallerDataResult {
    Loaded,
    NoValidData,
    NotEnoughSpace,
    Corrupted,
    NoLanguageFiles,
    NoScript,
};

using FreeSpaceProbe = std::function<std::int64_t()>;

// Loads the data folder of the archive appended to executablePath into
// LoadedInstallerData(). freeSpace answers the coarse free-space test.
InstallerDataResult LoadInstallerData(const std::string& executablePath,
                                      const FreeSpaceProbe& freeSpace);

// The fixed English text for a failed load (caption "Error", error icon); empty for Loaded.
const char* InstallerDataMessage(InstallerDataResult result);

// The largest data member the loader reads into memory: far above any script, text
// or picture, and below what one allocation can hold where size_t has 32 bits
// (a string's largest size there is just under 2 GiB).
inline constexpr std::uint64_t kLargestDataMember = std::uint64_t(256) << 20;
static_assert(kLargestDataMember < std::uint64_t(PTRDIFF_MAX) / 4,
              "a data member must fit one allocation in a 32-bit process");

constexpr bool DataMemberSizeIsReadable(std::uint64_t unpackedSize) {
    return unpackedSize <= kLargestDataMember;
}

// "_$_" ... "_$_" whose fifth "_"-separated field has exactly seven characters.
bool IsInstallerDataFolderName(const std::string& element);

} // namespace installer
