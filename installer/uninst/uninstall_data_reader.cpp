#include "installer/uninst/uninstall_data_reader.h"

#include "installer/common/number_rule.h"
#include "installer/common/text_rules.h"

#include <optional>
#include <utility>

namespace installer {
namespace {

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

struct Entry {
    std::string section; // lower-cased
    std::string key;     // lower-cased
    std::string value;
};

std::vector<Entry> Entries(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<Entry> entries;
    std::string section;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const auto line = TrimBlanks(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            section = LowerCaseText(TrimBlanks(line.substr(1, line.size() - 2)));
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        entries.push_back({section, LowerCaseText(TrimBlanks(line.substr(0, equals))),
                           std::string(TrimBlanks(line.substr(equals + 1)))});
    }
    return entries;
}

} // namespace

UninstallDataFile ReadUninstallData(std::string_view text) {
    UninstallDataFile data;
    std::vector<std::string> rawTexts;
    auto& c = data.config;
    const std::pair<const char*, std::string*> texts[] = {
        {"appname", &c.appName},
        {"appversion", &c.appVersion},
        {"companyname", &c.companyName},
        {"website", &c.website},
        {"email", &c.email},
        {"installpath", &c.installPath},
        {"startmenupath", &c.startMenuPath},
    };
    const std::pair<const char*, int*> numbers[] = {
        {"candeleteinstallpath", &c.canDeleteInstallPath},
        {"createdstartmenupath", &c.createdStartMenuPath},
        {"createaddremoveentry", &c.createAddRemoveEntry},
        {"rebootrequired", &c.rebootRequired},
    };
    bool seen[std::size(texts) + std::size(numbers)] = {};

    for (auto& entry : Entries(text)) {
        if (entry.section == "localizationuninstall") {
            rawTexts.push_back(std::move(entry.value));
        } else if (entry.section == "tasks") {
            data.tasks.push_back(std::move(entry.value));
        } else if (entry.section == "uninstallerskip") {
            data.filesToKeep.push_back(std::move(entry.value));
        } else if (entry.section == "uninstallerconfig") {
            // The first of a repeated key counts, as with the installer's INI reader.
            for (std::size_t i = 0; i < std::size(texts); ++i)
                if (entry.key == texts[i].first && !std::exchange(seen[i], true))
                    *texts[i].second = entry.value;
            for (std::size_t i = 0; i < std::size(numbers); ++i)
                if (entry.key == numbers[i].first &&
                    !std::exchange(seen[std::size(texts) + i], true))
                    *numbers[i].second = ReadNumber(entry.value);
        }
    }

    // Each placeholder may occur many times and each value may be long: the filled
    // text is bounded like every expanded text, so a damaged file cannot take the
    // machine's memory.
    const std::pair<const char*, const std::string*> placeholders[] = {
        {"<br>", nullptr},
        {"$APPNAME$", &c.appName},
        {"$APPVERSION$", &c.appVersion},
        {"$APPWEBSITE$", &c.website},
        {"$SUPPORTEMAIL$", &c.email},
        {"$COMPANYNAME$", &c.companyName},
    };
    for (const auto& raw : rawTexts) {
        std::optional<std::string> filled = raw;
        for (const auto& [name, value] : placeholders) {
            filled =
                ReplaceNoCaseWithin(*filled, name, value ? *value : "\r\n", kLongestExpandedText);
            if (!filled) break;
        }
        if (!filled) {
            data.damaged = true;
            data.texts.emplace_back();
            continue;
        }
        data.texts.push_back(std::move(*filled));
    }
    return data;
}

std::string UninstallText(const UninstallDataFile& data, int n) {
    if (n < 1 || n > static_cast<int>(data.texts.size())) return {};
    return data.texts[static_cast<std::size_t>(n - 1)];
}

ProgramValues UninstallProgramValues(const UninstallConfig& config) {
    return {config.appName, config.appVersion,  config.companyName,  config.website,
            config.email,   config.installPath, config.startMenuPath};
}

} // namespace installer
