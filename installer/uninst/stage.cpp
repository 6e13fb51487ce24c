#include "installer/uninst/stage.h"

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

UninstallerStage StageFor(std::string_view firstParameter) {
    if (firstParameter.empty()) return UninstallerStage::CopyAndRestart;
    if (firstParameter == "-uninstall") return UninstallerStage::Uninstall;
    return UninstallerStage::None;
}

} // namespace installer
