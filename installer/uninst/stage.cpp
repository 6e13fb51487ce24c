#include "installer/uninst/stage.h"

#include "installer/common/text_rules.h"

namespace installer {

std::string FirstParameter(std::string_view parameters) {
    std::size_t at = parameters.find_first_not_of(" \t");
    std::string parameter;
    bool quoted = false;
    for (; at < parameters.size(); ++at) {
        const char c = parameters[at];
        if (c == '"')
            quoted = !quoted;
        else if ((c == ' ' || c == '\t') && !quoted)
            break;
        else
            parameter += c;
    }
    return parameter;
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

UninstallerStage StageFor(std::string_view firstParameter) {
    if (firstParameter.empty()) return UninstallerStage::CopyAndRestart;
    if (firstParameter == "-uninstall") return UninstallerStage::Uninstall;
    return UninstallerStage::None;
}

} // namespace installer
