#include "installer/uninst/stage.h"

#include "installer/common/parameters.h"
#include "installer/common/text_rules.h"

#include <vector>

namespace installer {

std::string FirstParameter(std::string_view parameters) {
    const std::vector<std::string> all = SplitParameters(parameters);
    return all.empty() ? std::string() : all.front();
}

std::string_view ParametersAfterProgram(std::string_view commandLine, std::string_view ownPath) {
    const std::size_t start = commandLine.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    commandLine.remove_prefix(start);
    if (commandLine.front() == '"') {
        const std::size_t close = commandLine.find('"', 1);
        return close == std::string_view::npos ? std::string_view() : commandLine.substr(close + 1);
    }
    if (!ownPath.empty() && commandLine.size() >= ownPath.size() &&
        SameText(commandLine.substr(0, ownPath.size()), ownPath)) {
        const std::string_view rest = commandLine.substr(ownPath.size());
        if (rest.empty() || rest.front() == ' ' || rest.front() == '\t') return rest;
    }
    const std::size_t end = commandLine.find_first_of(" \t");
    return end == std::string_view::npos ? std::string_view() : commandLine.substr(end);
}

UninstallerCommand ReadUninstallerCommand(std::string_view parameters) {
    UninstallerCommand command;
    const std::vector<std::string> all = SplitParameters(parameters);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string& part = all[i];
        if (i == 0 && part == "-uninstall") {
            command.stage = UninstallerStage::Uninstall;
            continue;
        }
        const std::size_t equals = part.find('=');
        const std::string name = part.size() >= 2 && (part[0] == '/' || part[0] == '-')
                                     ? LowerCaseText(std::string_view(part).substr(1, equals - 1))
                                     : std::string();
        const std::string value = equals == std::string::npos ? "" : part.substr(equals + 1);
        if (name == "silent" && equals == std::string::npos)
            command.silent = true;
        else if (name == "log" && !TrimSpaces(value).empty())
            command.logFile = value;
        else if (name == "origin" && command.stage == UninstallerStage::Uninstall &&
                 !TrimSpaces(value).empty())
            command.origin = value;
        else
            return {UninstallerStage::None, command.silent, {}, {}};
    }
    return command;
}

std::string SecondStageParameters(const UninstallerCommand& command, std::string_view ownPath) {
    std::string parameters = "-uninstall";
    if (command.silent) parameters += " /SILENT /ORIGIN=\"" + std::string(ownPath) + "\"";
    if (!command.logFile.empty()) parameters += " /LOG=\"" + command.logFile + "\"";
    return parameters;
}

UninstallerStage StageFor(std::string_view firstParameter) {
    if (firstParameter.empty()) return UninstallerStage::CopyAndRestart;
    if (firstParameter == "-uninstall") return UninstallerStage::Uninstall;
    return UninstallerStage::None;
}

} // namespace installer
