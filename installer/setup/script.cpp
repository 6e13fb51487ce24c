#include "installer/setup/script.h"

#include "installer/common/ini.h"
#include "installer/common/number_rule.h"
#include "installer/common/path_variables.h"
#include "installer/setup/script_keys.h"

#include <utility>

namespace installer {
namespace {

// The n-th field (from 0) of a value split at `separator`; empty past the last.
std::string Field(std::string_view value, char separator, int n) {
    std::size_t start = 0;
    for (; n > 0; --n) {
        const auto next = value.find(separator, start);
        if (next == std::string_view::npos) return {};
        start = next + 1;
    }
    return std::string(value.substr(start, value.find(separator, start) - start));
}

// False when an expanded value grows past the longest text: damaged script data.
bool ReadKey(const ScriptKey& key, ScriptSettings& settings) {
    const std::string text = IniRead(key.section, key.key);
    switch (key.kind) {
    case ScriptKey::Kind::Text:
        settings.*std::get<std::string ScriptSettings::*>(key.field) = text;
        break;
    case ScriptKey::Kind::Expanded: {
        auto expanded = TryExpandPathVariables(text);
        if (!expanded) return false;
        settings.*std::get<std::string ScriptSettings::*>(key.field) = std::move(*expanded);
        break;
    }
    case ScriptKey::Kind::Flag:
        settings.*std::get<bool ScriptSettings::*>(key.field) = ReadNumber(text) == 1;
        break;
    case ScriptKey::Kind::Number:
        settings.*std::get<std::int32_t ScriptSettings::*>(key.field) = ReadNumber(text);
        break;
    }
    return true;
}

int Refuse() {
    IniClear();
    return 0;
}

std::vector<ScriptTask> ReadTasks(std::string_view section) {
    std::vector<ScriptTask> tasks;
    for (const auto& [key, value] : IniSection(section))
        tasks.push_back({key, Field(value, kFlagsSeparator, 0), Field(value, kFlagsSeparator, 1)});
    return tasks;
}

void SetProductValues(const ScriptSettings& settings) {
    auto& values = PathProgramValues();
    values.programName = settings.programName;
    values.programVersion = settings.programVersion;
    values.programWebsite = settings.programWebsite;
    values.supportEmail = settings.supportEmail;
    values.companyName = settings.companyName;
}

} // namespace

ScriptSettings& ScriptSettingsRecord() {
    static ScriptSettings settings;
    return settings;
}

ScriptLists& ScriptListsRecord() {
    static ScriptLists lists;
    return lists;
}

int ReadScript(std::string_view scriptText) {
    if (IniParse(scriptText) == 0) return Refuse();

    // Plain keys first: the expanded ones may name the product through its variables.
    ScriptSettings settings;
    for (const ScriptKey& key : ScriptKeys())
        if (key.kind != ScriptKey::Kind::Expanded) ReadKey(key, settings);
    SetProductValues(settings);
    for (const ScriptKey& key : ScriptKeys())
        if (key.kind == ScriptKey::Kind::Expanded && !ReadKey(key, settings)) return Refuse();

    ScriptLists lists;
    for (const auto& [key, value] : IniSection("CloseExistingPrograms")) {
        auto title = TryExpandPathVariables(Field(value, kFieldSeparator, 0));
        if (!title) return Refuse();
        lists.programsToClose.push_back(
            {std::move(*title), ReadNumber(Field(value, kFieldSeparator, 1)), ReadNumber(key)});
    }
    lists.installerTasks = ReadTasks("InstallerTasks");
    for (const auto& pair : IniSection("SkipOverwrite"))
        if (!pair.value.empty()) lists.filesNotToOverwrite.push_back(pair.value);
    for (const auto& pair : IniSection("SkipUninstallFiles"))
        lists.filesUninstallerKeeps.push_back(pair.value);
    lists.uninstallerTasks = ReadTasks("UninstallerTasks");

    ScriptSettingsRecord() = std::move(settings);
    ScriptListsRecord() = std::move(lists);
    IniClear();
    return 1;
}

} // namespace installer
