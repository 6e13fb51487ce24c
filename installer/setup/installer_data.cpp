#include "installer/setup/installer_data.h"

#include "installer/common/ini.h"
#include "installer/setup/archive.h"

#include <cstdint>
#include <exception>
#include <new>

namespace installer {

namespace {

InstallerData loadedData;

enum class DataMember { Script, Wizard, Header, Background, Information, License, Other };

DataMember ClassifyMember(const std::string& name, const std::string& folder) {
    static const std::pair<const char*, DataMember> known[] = {
        {"\\Config\\Script.kvs", DataMember::Script},
        {"\\Config\\Wizard.bmp", DataMember::Wizard},
        {"\\Config\\Header.bmp", DataMember::Header},
        {"\\Config\\Background.bmp", DataMember::Background},
        {"\\Config\\Information.bin", DataMember::Information},
        {"\\Config\\License.bin", DataMember::License},
    };
    for (const auto& [suffix, kind] : known)
        if (name == folder + suffix) return kind;
    return DataMember::Other;
}

std::string FolderPart(const std::string& name) {
    const auto slash = name.rfind('\\');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// A text member: its bytes up to the first zero byte.
std::string TextOf(const std::string& bytes) {
    return std::string(bytes.c_str());
}

// Reads the current member whole. Sizes the archive cannot back, and sizes beyond any
// data member mksetup writes, are refused before anything is allocated; false then,
// as for a failed allocation.
bool ReadWholeMember(const ArchiveMemberInformation& info, std::string& bytes, int& result) {
    if (!ArchiveMemberSizeIsPlausible(info) || !DataMemberSizeIsReadable(info.unpackedSize))
        return false;
    try {
        bytes.assign(std::size_t(info.unpackedSize), '\0');
    } catch (const std::bad_alloc&) {
        return false;
    }
    result = ArchiveReadMember(bytes.data(), info.unpackedSize);
    return true;
}

InstallerDataResult Fail(InstallerDataResult result) {
    ArchiveClose();
    return result;
}

InstallerDataResult LoadInstallerDataOrThrow(const std::string& executablePath,
                                             const FreeSpaceProbe& freeSpace);

std::string LanguageName(const std::string& text) {
    IniParse(text);
    std::string name = IniRead("Information", "Name");
    IniClear();
    return name;
}

} // namespace

InstallerData& LoadedInstallerData() {
    return loadedData;
}

bool IsInstallerDataFolderName(const std::string& element) {
    const std::string mark = "_$_";
    if (element.size() < mark.size() || element.compare(0, mark.size(), mark) != 0) return false;
    if (element.compare(element.size() - mark.size(), mark.size(), mark) != 0) return false;
    std::size_t start = 0;
    for (int field = 1; field < 5; ++field) {
        start = element.find('_', start);
        if (start == std::string::npos) return false;
        ++start;
    }
    const auto end = element.find('_', start);
    return (end == std::string::npos ? element.size() : end) - start == 7;
}

InstallerDataResult LoadInstallerData(const std::string& executablePath,
                                      const FreeSpaceProbe& freeSpace) {
    // Nothing an archive states may end the program without its message.
    try {
        return LoadInstallerDataOrThrow(executablePath, freeSpace);
    } catch (const std::exception&) {
        IniClear();
        return Fail(InstallerDataResult::Corrupted);
    }
}

namespace {

InstallerDataResult LoadInstallerDataOrThrow(const std::string& executablePath,
                                             const FreeSpaceProbe& freeSpace) {
    InstallerData data;
    data.neededSpace = ArchiveTotalSize(executablePath);
    if (data.neededSpace == -1) return InstallerDataResult::NoValidData;
    if (freeSpace() < data.neededSpace) return InstallerDataResult::NotEnoughSpace;
    if (!ArchiveOpen(executablePath)) return InstallerDataResult::Corrupted;

    for (int more = ArchiveFirst() ? 0 : 1; more == 0; more = ArchiveNext()) {
        ArchiveMemberInformation info;
        if (!ArchiveMemberInfo(info)) return Fail(InstallerDataResult::Corrupted);
        const std::string firstElement = info.name.substr(0, info.name.find('\\'));
        if (!IsInstallerDataFolderName(firstElement)) break;
        data.dataFolderName = firstElement;

        const DataMember kind = ClassifyMember(info.name, data.dataFolderName);
        ++data.dataMemberCount;
        if (info.unpackedSize == 0) continue;
        const bool isLanguage = kind == DataMember::Other &&
                                FolderPart(info.name) == data.dataFolderName + "\\Languages\\";
        if (kind == DataMember::Other && !isLanguage) continue;

        std::string bytes;
        int result = ArchiveFailed;
        if (!ReadWholeMember(info, bytes, result)) return Fail(InstallerDataResult::Corrupted);
        switch (kind) {
        case DataMember::Script:
        case DataMember::Wizard:
        case DataMember::Header:
        case DataMember::Background:
            if (result != ArchiveOk) return Fail(InstallerDataResult::Corrupted);
            if (kind == DataMember::Script) data.scriptText = TextOf(bytes);
            if (kind == DataMember::Wizard) data.wizardPicture = DecodeBitmapFile(bytes);
            if (kind == DataMember::Header) data.headerPicture = DecodeBitmapFile(bytes);
            if (kind == DataMember::Background) data.backgroundPicture = DecodeBitmapFile(bytes);
            break;
        case DataMember::Information:
            data.informationText = TextOf(bytes);
            break;
        case DataMember::License:
            data.licenseText = TextOf(bytes);
            break;
        case DataMember::Other: {
            std::string text = TextOf(bytes);
            data.languages.push_back({LanguageName(text), std::move(text)});
            break;
        }
        }
    }
    ArchiveClose();

    loadedData = std::move(data);
    if (loadedData.languages.empty()) return InstallerDataResult::NoLanguageFiles;
    if (loadedData.scriptText.empty()) return InstallerDataResult::NoScript;
    return InstallerDataResult::Loaded;
}

} // namespace

const char* InstallerDataMessage(InstallerDataResult result) {
    switch (result) {
    case InstallerDataResult::Loaded:
        return "";
    case InstallerDataResult::NoValidData:
        return "This installer doesn't contain valid data.";
    case InstallerDataResult::NotEnoughSpace:
        return "You do not have enough free space to install this program. Please free some space "
               "and try again.";
    case InstallerDataResult::Corrupted:
        return "This installer is corrupted. Please obtain another copy and retry installation.";
    case InstallerDataResult::NoLanguageFiles:
        return "This installer is most probably corrupted (no language files detected inside).";
    case InstallerDataResult::NoScript:
        return "This installer is most probably corrupted (no script detected inside).";
    }
    return "";
}

} // namespace installer
