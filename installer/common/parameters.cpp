#include "installer/common/parameters.h"

namespace installer {

std::vector<std::string> SplitParameters(std::string_view parameters) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at < parameters.size()) {
        at = parameters.find_first_not_of(" \t", at);
        if (at == std::string_view::npos) break;
        std::string part;
        bool quoted = false;
        for (; at < parameters.size(); ++at) {
            const char c = parameters[at];
            if (c == '"')
                quoted = !quoted;
            else if ((c == ' ' || c == '\t') && !quoted)
                break;
            else
                part += c;
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

} // namespace installer
