#include "tools/mksetup/task_lines.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace mksetup {

namespace {

constexpr char FieldSeparator = '\x01';
constexpr char FlagsSeparator = '\x02';

struct CommandRule {
    const char* word;
    std::initializer_list<int> requiredFields; // field numbers, the command word is field 1
    std::initializer_list<const char*> fieldNames;
};

// What each command needs to do anything at all; without these fields the
// runtime silently skips the task.
const CommandRule InstallerCommands[] = {
    {"{RUNPROGRAM}", {2}, {"program", "parameters", "mode", "when", "hidden", "wait"}},
    {"{ADDREGKEY}", {3}, {"root", "key"}},
    {"{ADDREGVALUE}", {3, 4}, {"root", "key", "value name", "data", "type"}},
    {"{CREATESHORTCUT}",
     {2, 3},
     {"shortcut file", "target", "icon file", "icon index", "arguments", "working folder",
      "description"}},
    {"{CREATEINTERNETLINK}", {2, 3}, {"shortcut file", "web address"}},
    {"{ASSOCIATE}",
     {2, 5},
     {"program", "parameters", "verb caption", "extension", "icon file", "icon index",
      "description"}},
    {"{REGISTERDLL}", {2}, {"library"}},
    {"{ADDENVVAR}", {2, 3}, {"name", "value"}},
    {"{INSTALLFONT}", {2, 3}, {"font file", "font name"}},
    {"{ADDINIGROUP}", {2, 3}, {"INI file", "section"}},
    {"{ADDINIVALUE}", {2, 3, 4}, {"INI file", "section", "key", "value"}},
    {"{CREATEFOLDER}", {2}, {"folder"}},
};

const CommandRule UninstallerCommands[] = {
    {"{DELREGKEY}", {3}, {"root", "key"}},
    {"{DELREGVALUE}", {3, 4}, {"root", "key", "value name"}},
    {"{UNASSOCIATE}", {2, 3}, {"program", "extension"}},
    {"{UNREGISTERDLL}", {2}, {"library"}},
    {"{REMOVEENVVAR}", {2}, {"name"}},
    {"{REMOVEINIGROUP}", {2, 3}, {"INI file", "section"}},
    {"{REMOVEINIVALUE}", {2, 3, 4}, {"INI file", "section", "key"}},
    {"{RUNPROGRAM}", {2}, {"program", "parameters", "mode", "when", "hidden", "wait"}},
    {"{VISITWEBSITE}", {2}, {"web address"}},
    {"{DELETEFILE}", {2}, {"file"}},
    {"{DELETEDIRECTORY}", {2}, {"folder"}},
};

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto end = text.find(separator, start);
        parts.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

const CommandRule* FindRule(const std::string& word, TaskList list) {
    const auto matches = [&](const CommandRule& rule) { return word == rule.word; };
    if (list == TaskList::Installer) {
        const auto it =
            std::find_if(std::begin(InstallerCommands), std::end(InstallerCommands), matches);
        return it == std::end(InstallerCommands) ? nullptr : &*it;
    }
    const auto it =
        std::find_if(std::begin(UninstallerCommands), std::end(UninstallerCommands), matches);
    return it == std::end(UninstallerCommands) ? nullptr : &*it;
}

void CheckFlags(const std::string& flags, std::vector<std::string>& problems) {
    const std::vector<std::string> numbers = Split(flags, ',');
    const bool wellFormed = numbers.size() == 6 &&
                            std::all_of(numbers.begin(), numbers.end(), [](const std::string& n) {
                                const std::string t = Trim(n);
                                return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) {
                                    return std::isdigit(std::uint8_t(c));
                                });
                            });
    if (!wellFormed)
        problems.push_back(
            "system flags \"" + flags +
            "\" must be six numbers separated by commas (NT 4.0, 98, Me, 2000, XP, Vista)");
}

void CheckFields(const std::vector<std::string>& fields, TaskList list,
                 std::vector<std::string>& problems) {
    const CommandRule* rule = FindRule(fields[0], list);
    if (!rule) {
        problems.push_back(
            "unknown " + std::string(list == TaskList::Installer ? "installer" : "uninstaller") +
            " task command \"" + fields[0] + "\" (command words are case-sensitive)");
        return;
    }
    for (const int field : rule->requiredFields) {
        if (std::size_t(field) <= fields.size() && !Trim(fields[std::size_t(field) - 1]).empty())
            continue;
        problems.push_back(std::string(rule->word) + " needs field " + std::to_string(field) +
                           " (" + rule->fieldNames.begin()[field - 2] + ")");
    }
}

} // namespace

std::string ConvertTaskLine(const std::string& written, TaskList list,
                            std::vector<std::string>& problems) {
    std::string command, flags;
    std::vector<std::string> fields;
    const bool converted = written.find(FieldSeparator) != std::string::npos ||
                           written.find(FlagsSeparator) != std::string::npos;
    if (converted) {
        const auto mark = written.find(FlagsSeparator);
        command = written.substr(0, mark);
        flags = mark == std::string::npos ? std::string() : written.substr(mark + 1);
        fields = Split(command, FieldSeparator);
    } else {
        const auto mark = written.find("||");
        for (const std::string& field : Split(written.substr(0, mark), '|'))
            fields.push_back(Trim(field));
        flags = mark == std::string::npos ? std::string() : Trim(written.substr(mark + 2));
        for (std::size_t i = 0; i < fields.size(); ++i)
            command += (i ? std::string(1, FieldSeparator) : "") + fields[i];
    }
    const bool hasFlags = written.find(converted ? std::string(1, FlagsSeparator)
                                                 : std::string("||")) != std::string::npos;
    if (!hasFlags)
        problems.push_back("no system flags: end the line with \"|| 1,1,1,1,1,1\" (without them "
                           "the task never runs on NT 4.0 to Vista)");
    else
        CheckFlags(flags, problems);
    CheckFields(fields, list, problems);
    std::string cleanFlags;
    for (const char c : flags)
        if (c != ' ' && c != '\t') cleanFlags += c;
    return command + FlagsSeparator + cleanFlags;
}

std::string ReadableTaskLine(const std::string& runtime) {
    const auto mark = runtime.find(FlagsSeparator);
    std::string result;
    for (const std::string& field : Split(runtime.substr(0, mark), FieldSeparator))
        result += (result.empty() ? "" : " | ") + (field.empty() ? std::string(" ") : field);
    if (mark != std::string::npos) result += " || " + runtime.substr(mark + 1);
    return result;
}

std::string ConvertCloseProgramLine(const std::string& written,
                                    std::vector<std::string>& problems) {
    if (written.find(FieldSeparator) != std::string::npos) return written;
    const auto bar = written.rfind('|');
    if (bar == std::string::npos) {
        problems.push_back(
            "write the window title, \"|\" and the match mode (0 whole title, 1 part of it)");
        return written;
    }
    const std::string mode = Trim(written.substr(bar + 1));
    if (mode != "0" && mode != "1")
        problems.push_back("match mode \"" + mode + "\" must be 0 (whole title) or 1 (part of it)");
    return Trim(written.substr(0, bar)) + FieldSeparator + mode;
}

std::string ReadableCloseProgramLine(const std::string& runtime) {
    const auto mark = runtime.find(FieldSeparator);
    if (mark == std::string::npos) return runtime;
    return runtime.substr(0, mark) + " | " + runtime.substr(mark + 1);
}

} // namespace mksetup
