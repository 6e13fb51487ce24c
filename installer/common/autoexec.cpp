#include "installer/common/autoexec.h"

#include "installer/common/text_rules.h"

#include <vector>

namespace installer {
namespace {

std::vector<std::string_view> FileLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return lines;
}

std::string SecondField(std::string_view line) {
    const auto space = line.find(' ');
    if (space == std::string_view::npos) return {};
    const auto rest = line.substr(space + 1);
    return std::string(rest.substr(0, rest.find(' ')));
}

} // namespace

std::string AutoexecWithVariable(std::string_view text, std::string_view name,
                                 std::string_view value) {
    std::string result;
    for (const auto line : FileLines(text)) {
        result += line;
        result += "\r\n";
    }
    result += "SET ";
    result += TrimSpaces(name);
    result += '=';
    result += TrimSpaces(value);
    return result;
}

std::string AutoexecWithoutVariable(std::string_view text, std::string_view name) {
    const std::string wanted = LowerTrimmed(name);
    std::string result;
    for (const auto raw : FileLines(text)) {
        const auto line = TrimSpaces(raw);
        if (LowerCaseText(line).find("set") != std::string::npos) {
            const std::string field = SecondField(line);
            if (LowerTrimmed(std::string_view(field).substr(0, field.find('='))) == wanted)
                continue;
        }
        result += line;
        result += "\r\n";
    }
    return result;
}

} // namespace installer
