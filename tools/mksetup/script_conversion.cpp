#include "tools/mksetup/script_conversion.h"

#include "tools/mksetup/task_lines.h"

#include "installer/common/text_rules.h"

#include <initializer_list>
#include <vector>

namespace mksetup {

namespace {

struct SectionRule {
    const char* name;
    std::initializer_list<const char*> keys; // empty: a list section, any key
};

const SectionRule KnownSections[] = {
    {"GeneralInformation",
     {"ProgramName", "ProgramVersion", "ProgramWebsite", "SupportEmail", "CompanyName",
      "CopyrightString", "InstallerBandText", "InstallerWindowTitle", "ShowWebsiteLink",
      "ShowCopyrightNotice", "UninstallOlder", "AppVersion", "AppPublisher"}},
    {"SystemRequirements",
     {"WinNT4", "Win98", "WinMe", "Win2000", "WinXP", "WinVista", "DotNETVersion",
      "DotNETVisitWebpage", "DotNETWebpageAddress"}},
    {"CloseExistingPrograms", {}},
    {"ProductInfo",
     {"NormalDefinedPath", "ReadPathFromRegistry", "DefinedPath", "RegistryMainKey",
      "RegistryKeyName", "RegistryValueName", "AppendString", "AppendedString", "PathNotFoundQuit",
      "PathNotFoundMessage", "DisallowPathChange", "CreateGroup", "CreateUninstallShortcut",
      "CreateInternetLink"}},
    {"LookAndFeel",
     {"HeaderTextColor", "BKUseBK", "BKUseGradient", "BKUsePicture", "BKFirstColorR",
      "BKFirstColorG", "BKFirstColorB", "BKSecondColorR", "BKSecondColorG", "BKSecondColorB",
      "BKTextColorR", "BKTextColorG", "BKTextColorB", "BKVertical", "BKHorizontal", "BKText",
      "BKShowCopyright", "ShowInformation", "ShowLicense"}},
    {"InstallerSettings",
     {"ShowRestartComputerCheckbox",
      "ShowLaunchProgramCheckbox",
      "LPProgramPath",
      "LPParameters",
      "LPRunAsProgram",
      "LPRunAsFile",
      "LPRunHidden",
      "ShowViewDocumentationCheckbox",
      "VDProgramPath",
      "VDParameters",
      "VDRunAsProgram",
      "VDRunAsFile",
      "VDRunHidden",
      "ShowOpenReadmeCheckbox",
      "ORProgramPath",
      "ORParameters",
      "ORRunAsProgram",
      "ORRunAsFile",
      "ORRunHidden",
      "ShowVisitWebsiteCheckbox",
      "OWWebsiteAddress"}},
    {"InstallerTasks", {}},
    {"SkipOverwrite", {}},
    {"UninstallerSettings",
     {"CreateUninstaller", "CreateAddRemoveEntry", "UseClassicUninstallerIcon",
      "UseCustomUninstallerIcon", "CustomUninstallerIconPath", "CustomUninstallerIconIndex",
      "UninstRestartPC"}},
    {"SkipUninstallFiles", {}},
    {"UninstallerTasks", {}},
};

const SectionRule* FindSection(const std::string& name) {
    for (const SectionRule& rule : KnownSections)
        if (installer::SameText(rule.name, name)) return &rule;
    return nullptr;
}

bool KnowsKey(const SectionRule& rule, const std::string& key) {
    for (const char* known : rule.keys)
        if (installer::SameText(known, key)) return true;
    return false;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The section a trimmed line opens, or nothing; the runtime's rule: "[" first and "]" last.
bool SectionOf(const std::string& trimmed, std::string& section) {
    if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']') return false;
    section = trimmed.substr(1, trimmed.size() - 2);
    return true;
}

template <typename Convert> std::string ConvertLines(const std::string& text, Convert convert) {
    std::string result;
    std::string section;
    int lineNumber = 0;
    for (const std::string& line : Lines(text)) {
        ++lineNumber;
        const std::string trimmed(installer::TrimSpaces(line));
        std::string opened;
        if (SectionOf(trimmed, opened)) {
            section = opened;
            result += line + "\r\n";
            continue;
        }
        const auto equals = line.find('=');
        if (trimmed.empty() || trimmed.front() == ';' || equals == std::string::npos) {
            result +=
                convert(lineNumber, section, line, std::string(), std::string(), false) + "\r\n";
            continue;
        }
        const std::string key(installer::TrimSpaces(line.substr(0, equals)));
        const std::string value(installer::TrimSpaces(line.substr(equals + 1)));
        result += convert(lineNumber, section, line, key, value, true) + "\r\n";
    }
    return result;
}

} // namespace

std::string ConvertScript(const std::string& text, const std::string& where, Findings& findings) {
    std::string lastUnknownSection;
    if (TrimmedScriptValue(text, "GeneralInformation", "AppVersion").empty())
        findings.Warning(where, "no AppVersion in [GeneralInformation]: deployment tools read the "
                                "installed version from it");
    return ConvertLines(
        text,
        [&](int lineNumber, const std::string& section, const std::string& line,
            const std::string& key, const std::string& value, bool isEntry) -> std::string {
            const std::string at = where + ":" + std::to_string(lineNumber);
            if (!isEntry) {
                const std::string trimmed(installer::TrimSpaces(line));
                if (!trimmed.empty() && trimmed.front() != ';')
                    findings.Warning(at,
                                     "line without \"=\" is read as an entry with an empty key");
                return line;
            }
            const SectionRule* rule = FindSection(section);
            if (!rule) {
                if (section != lastUnknownSection)
                    findings.Warning(at, "unknown section [" + section + "]");
                lastUnknownSection = section;
                return line;
            }
            if (rule->keys.size() > 0) {
                if (!KnowsKey(*rule, key))
                    findings.Warning(at, "unknown key \"" + key + "\" in [" + section + "]");
                return line;
            }
            std::vector<std::string> problems;
            std::string converted = value;
            if (installer::SameText(section, "InstallerTasks"))
                converted = ConvertTaskLine(value, TaskList::Installer, problems);
            else if (installer::SameText(section, "UninstallerTasks"))
                converted = ConvertTaskLine(value, TaskList::Uninstaller, problems);
            else if (installer::SameText(section, "CloseExistingPrograms"))
                converted = ConvertCloseProgramLine(value, problems);
            for (const std::string& problem : problems)
                findings.Error(at, problem);
            return key + "=" + converted;
        });
}

std::string TrimmedScriptValue(const std::string& text, const std::string& section,
                               const std::string& key) {
    std::string found;
    bool seen = false;
    ConvertLines(text,
                 [&](int, const std::string& lineSection, const std::string&,
                     const std::string& lineKey, const std::string& value,
                     bool isEntry) -> std::string {
                     // The runtime reads the first entry of that section and key.
                     if (isEntry && !seen && installer::SameText(lineSection, section) &&
                         installer::SameText(lineKey, key)) {
                         found = value;
                         seen = true;
                     }
                     return {};
                 });
    return found;
}

std::string ReadableScript(const std::string& text) {
    return ConvertLines(text,
                        [](int, const std::string& section, const std::string& line,
                           const std::string& key, const std::string& value,
                           bool isEntry) -> std::string {
                            if (!isEntry) return line;
                            if (installer::SameText(section, "InstallerTasks") ||
                                installer::SameText(section, "UninstallerTasks"))
                                return key + " = " + ReadableTaskLine(value);
                            if (installer::SameText(section, "CloseExistingPrograms"))
                                return key + " = " + ReadableCloseProgramLine(value);
                            return line;
                        });
}

} // namespace mksetup
