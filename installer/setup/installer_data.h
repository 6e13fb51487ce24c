// The installer data: what the start-up loads once from the data folder of the
// appended archive, read by the later stages. Loading reports which of its fixed
// messages applies; showing it is the Windows start-up's job.
#pragma once

#include "installer/setup/installer_data_bitmap.h"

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

// "_$_" ... "_$_" whose fifth "_"-separated field has exactly seven characters.
bool IsInstallerDataFolderName(const std::string& element);

} // namespace installer
