#include "tools/mksetup/inspect.h"

#include "tools/mksetup/script_conversion.h"
#include "tools/mksetup/signature_info.h"
#include "tools/mksetup/text_conversion.h"

#include "installer/setup/archive.h"
#include "installer/setup/installer_data.h"

#include <unzip.h>
#include <zlib.h>

#include <limits>
#include <memory>
#include <vector>

namespace mksetup {

namespace {

struct MemberCheck {
    std::string name;
    std::uint64_t size = 0;
    std::uint64_t packed = 0;
    bool intact = false;
};

// Streams every member through CRC-32; a member that cannot be read counts as damaged.
bool CheckMembers(const std::string& path, std::vector<MemberCheck>& members) {
    const installer::ArchiveFile archive(path);
    void* const zip = archive.zip();
    if (!zip) return false;
    std::vector<char> chunk(1 << 16);
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        // The name is read with the length the archive states (up to 65,535 bytes);
        // minizip does not terminate a name that fills the buffer.
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        std::string name(info.size_filename, '\0');
        if (unzGetCurrentFileInfo64(zip, &info, name.data(), uLong(name.size()), nullptr, 0,
                                    nullptr, 0) != UNZ_OK)
            return false;
        // Escaped: a name is the archive's to choose, escape sequences included.
        MemberCheck check{VisibleText(Windows1252ToUtf8(name)), info.uncompressed_size,
                          info.compressed_size, false};
        if (unzOpenCurrentFile(zip) == UNZ_OK) {
            uLong crc = crc32(0L, Z_NULL, 0);
            std::uint64_t total = 0;
            int read = 0;
            while ((read = unzReadCurrentFile(zip, chunk.data(), unsigned(chunk.size()))) > 0) {
                crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.data()), uInt(read));
                total += std::uint64_t(read);
            }
            check.intact = read == 0 && crc == info.crc && total == info.uncompressed_size;
            unzCloseCurrentFile(zip);
        }
        members.push_back(std::move(check));
    }
    return true;
}

} // namespace

int InspectSetup(const std::string& path, std::ostream& out) {
    out << "Installer: " << path << "\n";
    // The subject is the signer's to choose, as the names and values below are theirs.
    out << "Signature: " << VisibleText(SignatureLine(path)) << "\n";
    const auto result =
        installer::LoadInstallerData(path, [] { return std::numeric_limits<std::int64_t>::max(); });
    const installer::InstallerData& data = installer::LoadedInstallerData();
    bool healthy = result == installer::InstallerDataResult::Loaded;
    if (!healthy) out << "Loading fails: " << installer::InstallerDataMessage(result) << "\n";
    // Only these outcomes walked the whole data folder and filled the record.
    if (result != installer::InstallerDataResult::Loaded &&
        result != installer::InstallerDataResult::NoScript &&
        result != installer::InstallerDataResult::NoLanguageFiles)
        return 1;

    out << "Data folder: " << VisibleText(Windows1252ToUtf8(data.dataFolderName)) << " ("
        << data.dataMemberCount << " members)\n";
    out << "Needed space: " << data.neededSpace << " bytes\n";
    // What deployment tools read from the list of installed programs.
    const std::string version =
        TrimmedScriptValue(data.scriptText, "GeneralInformation", "AppVersion");
    const std::string publisher =
        TrimmedScriptValue(data.scriptText, "GeneralInformation", "AppPublisher");
    out << "AppVersion: " << (version.empty() ? "(none)" : VisibleText(Windows1252ToUtf8(version)))
        << "; AppPublisher: "
        << (publisher.empty() ? "(none)" : VisibleText(Windows1252ToUtf8(publisher))) << "\n";
    out << "Pictures: wizard " << (data.wizardPicture ? "yes" : "no") << ", header "
        << (data.headerPicture ? "yes" : "no") << ", background "
        << (data.backgroundPicture ? "yes" : "no") << "\n";
    out << "Information text: " << data.informationText.size()
        << " bytes; licence text: " << data.licenseText.size() << " bytes\n";
    out << "Languages:";
    for (const auto& language : data.languages)
        out << " \"" << VisibleText(Windows1252ToUtf8(language.name)) << "\"";
    out << "\n\nScript.kvs:\n";
    std::string script = ReadableScript(data.scriptText);
    for (std::size_t at; (at = script.find('\r')) != std::string::npos;)
        script.erase(at, 1);
    out << VisibleText(Windows1252ToUtf8(script), true) << "\n";

    std::vector<MemberCheck> members;
    if (!CheckMembers(path, members)) {
        out << "The archive cannot be walked to its end.\n";
        return 1;
    }
    out << "Payload:\n";
    int damaged = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const MemberCheck& member = members[i];
        if (!member.intact) ++damaged;
        const bool isData = int(i) < data.dataMemberCount;
        if (!isData)
            out << "  " << member.name << "  " << member.size << " bytes (" << member.packed
                << " packed)\n";
        if (!member.intact) out << "  DAMAGED: " << member.name << " fails its CRC-32 check\n";
    }
    out << members.size() << " members, " << (members.size() - std::size_t(damaged)) << " intact, "
        << damaged << " damaged\n";
    return healthy && damaged == 0 ? 0 : 1;
}

} // namespace mksetup
