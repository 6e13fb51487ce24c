#include "tools/mksetup/project.h"

#include "tools/mksetup/script_conversion.h"
#include "tools/mksetup/text_conversion.h"

#include "installer/common/ini.h"
#include "installer/common/text_rules.h"
#include "installer/setup/archive.h"
#include "installer/setup/installer_data_bitmap.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string_view>

namespace mksetup {

namespace fs = std::filesystem;

namespace {

constexpr int InstallerTextCount = 95;
constexpr int UninstallerTextCount = 11;
constexpr std::uint32_t ArchiveAttribute = 0x20;
constexpr std::uint32_t ReadOnlyAttribute = 0x01;
constexpr std::uint32_t Dos1980 = (1u << 21 | 1u << 16); // 1980-01-01 00:00:00

std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A text the runtime will read: Windows-1252, CR LF line ends.
std::optional<std::string> ReadText(const fs::path& path, Findings& findings) {
    const auto raw = ReadFile(path);
    if (!raw) {
        findings.Error(path.string(), "cannot be read");
        return std::nullopt;
    }
    std::string recoded, problem;
    if (!ToWindows1252(*raw, recoded, &problem)) {
        findings.Error(path.string(), "the character \"" + problem + "\" has no Windows-1252 form");
        return std::nullopt;
    }
    if (recoded.find('\0') != std::string::npos)
        findings.Warning(path.string(), "a zero byte ends the text there for the installer");
    return ToCrLf(recoded);
}

void CheckPicture(const std::string& name, const std::string& bytes, int width, int height,
                  Findings& findings) {
    std::string problem;
    const auto picture = installer::DecodeBitmapFile(bytes, &problem);
    if (!picture) {
        findings.Error(name, problem);
        return;
    }
    if (picture->bitsPerPixel != 24)
        findings.Error(name, "has " + std::to_string(picture->bitsPerPixel) +
                                 " bits per pixel; the installer needs 24");
    if (width > 0 && (picture->width != width || picture->height != height))
        findings.Error(name, "is " + std::to_string(picture->width) + " x " +
                                 std::to_string(picture->height) +
                                 " pixels; the installer shows it unscaled in " +
                                 std::to_string(width) + " x " + std::to_string(height));
}

void CheckLanguage(const std::string& where, const std::string& text, Findings& findings) {
    installer::IniClear();
    installer::IniParse(text);
    if (installer::IniRead("Information", "Name").empty())
        findings.Error(
            where, "[Information] Name is missing; the language dialog would show an empty name");
    const auto installerTexts = installer::IniSection("LanguageDataInstaller").size();
    const auto uninstallerTexts = installer::IniSection("LanguageDataUninstaller").size();
    if (installerTexts < InstallerTextCount)
        findings.Warning(where, "[LanguageDataInstaller] has " + std::to_string(installerTexts) +
                                    " texts of " + std::to_string(InstallerTextCount) +
                                    "; the missing ones show as empty");
    if (uninstallerTexts < UninstallerTextCount)
        findings.Warning(where, "[LanguageDataUninstaller] has " +
                                    std::to_string(uninstallerTexts) + " texts of " +
                                    std::to_string(UninstallerTextCount) +
                                    "; the missing ones show as empty");
    installer::IniClear();
}

// Extraction compares install folder + member name with the expanded list entry,
// so an entry can only ever match when it ends in "\" + a payload file's name.
void CheckSkipLists(const std::string& script, const std::vector<PayloadFile>& payload,
                    Findings& findings) {
    installer::IniClear();
    installer::IniParse(script);
    for (const char* section : {"SkipOverwrite", "SkipUninstallFiles"}) {
        for (const auto& [key, value] : installer::IniSection(section)) {
            const std::string where = std::string("Script.kvs [") + section + "] " + key;
            if (value.empty()) {
                if (std::string(section) == "SkipUninstallFiles")
                    findings.Warning(where, "empty path");
                continue;
            }
            const std::string entry = installer::LowerTrimmed(value);
            const bool matches =
                std::any_of(payload.begin(), payload.end(), [&](const PayloadFile& file) {
                    std::string name = file.name;
                    std::replace(name.begin(), name.end(), '/', '\\');
                    std::string tail = installer::LowerTrimmed(name);
                    tail.insert(tail.begin(), '\\');
                    return entry.size() >= tail.size() &&
                           entry.compare(entry.size() - tail.size(), tail.size(), tail) == 0;
                });
            if (!matches)
                findings.Warning(where,
                                 "\"" + value +
                                     "\" names no installed file, so it can never match (write "
                                     "<DefaultInstallPath>\\ and a file below Files/)");
        }
    }
    installer::IniClear();
}

// Files the script's keys make the installer read. Without them it would end at once
// ("The background image is corrupted!") or show an empty page, so the build stops.
void CheckFilesTheScriptNeeds(const std::string& script, const fs::path& folder,
                              Findings& findings) {
    installer::IniClear();
    installer::IniParse(script);
    const auto flag = [](const char* section, const char* key) {
        return installer::IniReadNumber(section, key) == 1;
    };
    const struct {
        bool needed;
        const char* key;
        const char* file;
        const char* what;
    } needs[] = {
        {flag("LookAndFeel", "BKUseBK") && flag("LookAndFeel", "BKUsePicture") &&
             !flag("LookAndFeel", "BKUseGradient"),
         "[LookAndFeel] BKUsePicture=1", "Background.bmp",
         "the installer would stop at once, reporting a damaged background picture (24 bits, "
         "any size; mksetup gradient makes one)"},
        {flag("LookAndFeel", "ShowLicense"), "[LookAndFeel] ShowLicense=1", "License.txt",
         "the licence page would be empty"},
        {flag("LookAndFeel", "ShowInformation"), "[LookAndFeel] ShowInformation=1",
         "Information.txt", "the information page would be empty"},
    };
    installer::IniClear();
    for (const auto& need : needs)
        if (need.needed && !fs::exists(folder / need.file))
            findings.Error("Script.kvs " + std::string(need.key),
                           (folder / need.file).string() + " is missing: " + need.what);
    // Every wizard shows these two; without them the pages show a blank area.
    if (!fs::exists(folder / "Wizard.bmp"))
        findings.Warning((folder / "Wizard.bmp").string(),
                         "missing: the welcome and finish pages show it (155 x 310, 24 bits; "
                         "mksetup gradient 155 310 ... makes one)");
    if (!fs::exists(folder / "Header.bmp"))
        findings.Warning((folder / "Header.bmp").string(),
                         "missing: the page headers show it (500 x 60, 24 bits; mksetup "
                         "gradient 500 60 ... makes one)");
}

// A path below a folder as the runtime will name it: "/"-separated, in Windows-1252
// (the runtime creates files with the 8-bit file API). Nothing, with the reason
// in problem, when Windows could not create it under that name.
std::optional<std::string> InstallableName(const fs::path& relative, std::string& problem) {
    const std::u8string utf8 = relative.generic_u8string();
    std::string name;
    if (!ToWindows1252(std::string(utf8.begin(), utf8.end()), name, &problem)) {
        problem = "the character \"" + problem + "\" in its name has no Windows-1252 form";
        return std::nullopt;
    }
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string element = name.substr(start, end - start);
        for (const char c : element) {
            if (std::uint8_t(c) < 0x20 ||
                std::string_view("<>:\"|?*\\").find(c) != std::string_view::npos) {
                problem = std::uint8_t(c) < 0x20
                              ? "a control character in its name cannot be installed"
                              : std::string("the character \"") + c +
                                    "\" in its name cannot be installed (Windows refuses "
                                    "< > : \" | ? * \\ in file names)";
                return std::nullopt;
            }
        }
        if (!element.empty() && (element.back() == '.' || element.back() == ' ')) {
            problem = "\"" + Windows1252ToUtf8(element) +
                      "\" ends in a dot or a space, which Windows drops from file names";
            return std::nullopt;
        }
        if (installer::IsReservedDeviceName(element)) {
            problem = "\"" + Windows1252ToUtf8(element) +
                      "\" is a device name on Windows (CON, PRN, AUX, NUL, COM1-9, LPT1-9) and "
                      "cannot be a file";
            return std::nullopt;
        }
        start = end + 1;
    }
    if (!installer::ArchiveMemberNameIsSafe(name)) {
        problem = "unusable file name";
        return std::nullopt;
    }
    return name;
}

std::vector<fs::path> SortedFiles(const fs::path& folder, bool recursive, Findings& findings) {
    std::vector<fs::path> files;
    std::error_code error;
    if (!fs::is_directory(folder, error)) return files;
    if (recursive) {
        for (auto it = fs::recursive_directory_iterator(folder, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            if (it->is_regular_file())
                files.push_back(it->path());
            else if (it->is_directory() && fs::is_empty(it->path()))
                findings.Warning(it->path().string(),
                                 "empty folder is not installed (use a {CREATEFOLDER} task)");
        }
    } else {
        for (auto it = fs::directory_iterator(folder, error);
             !error && it != fs::directory_iterator(); it.increment(error))
            if (it->is_regular_file()) files.push_back(it->path());
    }
    if (error) findings.Error(folder.string(), "cannot be listed: " + error.message());
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return a.generic_string() < b.generic_string();
    });
    return files;
}

void ReadPayload(const fs::path& folder, const ReadOptions& options, Project& project,
                 Findings& findings) {
    for (const fs::path& file : SortedFiles(folder, true, findings)) {
        PayloadFile entry;
        std::string problem;
        if (auto name = InstallableName(fs::relative(file, folder), problem))
            entry.name = std::move(*name);
        else
            findings.Error(file.string(), problem);
        entry.source = file;
        std::error_code error;
        entry.size = fs::file_size(file, error);
        if (error) {
            findings.Error(file.string(), "cannot be read: " + error.message());
            continue;
        }
        if (entry.size >= 0xFFFFFFFFu)
            findings.Error(file.string(), "files of 4 GiB or more cannot be carried");
        entry.dosDateTime = options.dosDateTime.value_or(DosDateTimeOf(file));
        const auto permissions = fs::status(file, error).permissions();
        entry.attributes =
            ArchiveAttribute |
            ((permissions & fs::perms::owner_write) == fs::perms::none ? ReadOnlyAttribute : 0);
        project.payload.push_back(std::move(entry));
    }
}

} // namespace

std::uint32_t DosDateTimeOf(const fs::path& file) {
    std::error_code error;
    const auto written = fs::last_write_time(file, error);
    if (error) return Dos1980;
    const auto system = std::chrono::file_clock::to_sys(written);
    const std::time_t when = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(system));
    // mksetup is single-threaded, so the shared result of localtime is safe here.
    const std::tm* converted = std::localtime(&when);
    if (!converted) return Dos1980;
    std::tm local = *converted;
    if (local.tm_year < 80) return Dos1980;
    if (local.tm_year > 207) local.tm_year = 207;
    return std::uint32_t(local.tm_year - 80) << 25 | std::uint32_t(local.tm_mon + 1) << 21 |
           std::uint32_t(local.tm_mday) << 16 | std::uint32_t(local.tm_hour) << 11 |
           std::uint32_t(local.tm_min) << 5 | std::uint32_t(local.tm_sec / 2);
}

std::optional<std::uint32_t> ParseDosDateTime(const std::string& text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &year, &month, &day, &hour, &minute,
                    &second, &tail) != 6)
        return std::nullopt;
    if (year < 1980 || year > 2107 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
        minute > 59 || second > 59 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    return std::uint32_t(year - 1980) << 25 | std::uint32_t(month) << 21 |
           std::uint32_t(day) << 16 | std::uint32_t(hour) << 11 | std::uint32_t(minute) << 5 |
           std::uint32_t(second / 2);
}

Project ReadProject(const fs::path& folder, const ReadOptions& options, Findings& findings) {
    Project project;
    if (!fs::is_directory(folder)) {
        findings.Error(folder.string(), "is not a project folder");
        return project;
    }

    std::string script;
    if (!fs::exists(folder / "Script.kvs")) {
        findings.Error((folder / "Script.kvs").string(), "missing: every installer needs a script");
    } else if (auto text = ReadText(folder / "Script.kvs", findings)) {
        script = ConvertScript(*text, "Script.kvs", findings);
        installer::IniClear();
        if (installer::IniParse(script) == 0) findings.Error("Script.kvs", "has no entries");
        installer::IniClear();
        project.data.push_back({"Config/Script.kvs", script});
    }

    const struct {
        const char* file;
        int width, height;
    } pictures[] = {{"Wizard.bmp", 155, 310}, {"Header.bmp", 500, 60}, {"Background.bmp", 0, 0}};
    for (const auto& picture : pictures) {
        const fs::path path = folder / picture.file;
        if (!fs::exists(path)) continue;
        const auto bytes = ReadFile(path);
        if (!bytes) {
            findings.Error(path.string(), "cannot be read");
            continue;
        }
        CheckPicture(picture.file, *bytes, picture.width, picture.height, findings);
        project.data.push_back({std::string("Config/") + picture.file, *bytes});
    }

    for (const auto& [file, member] : {std::pair{"Information.txt", "Config/Information.bin"},
                                       std::pair{"License.txt", "Config/License.bin"}}) {
        if (!fs::exists(folder / file)) continue;
        if (auto text = ReadText(folder / file, findings)) project.data.push_back({member, *text});
    }

    const auto languages = SortedFiles(folder / "Languages", false, findings);
    if (languages.empty())
        findings.Error((folder / "Languages").string(),
                       "holds no language file; the installer needs one");
    for (const fs::path& path : languages) {
        std::string problem;
        const std::string name = InstallableName(path.filename(), problem).value_or("");
        if (name.empty()) findings.Error(path.string(), problem);
        if (auto text = ReadText(path, findings)) {
            CheckLanguage("Languages/" + Windows1252ToUtf8(name), *text, findings);
            project.data.push_back({"Languages/" + name, *text});
        }
    }

    ReadPayload(folder / "Files", options, project, findings);
    if (!script.empty()) {
        CheckFilesTheScriptNeeds(script, folder, findings);
        CheckSkipLists(script, project.payload, findings);
    }
    return project;
}

} // namespace mksetup
